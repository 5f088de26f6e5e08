#pragma once

// The language server: JSON-RPC requests and notifications dispatched by
// one table of methods, the documents kept, their diagnostics published
// again wherever a change reaches. Plain C++, no Qt.

#include "Analysis.h"
#include "Documents.h"
#include "Transport.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace Lsp {

class Server {
public:
    // send takes each body to frame and write.
    explicit Server(std::function<void(const std::string &body)> send);

    void Receive(const Frame &frame);
    bool Exited() const { return exited_; }
    // 0 once exit follows shutdown, else 1.
    int Status() const { return shutdown_ ? 0 : 1; }

    const Documents &Open() const { return documents_; }
    const Analysis *AnalysisOf(const std::string &uri) const;

private:
    using Request = nlohmann::json (Server::*)(const nlohmann::json &params);
    using Notification = void (Server::*)(const nlohmann::json &params);

    void Handle(const nlohmann::json &message);
    void Respond(const nlohmann::json &id, nlohmann::json result);
    void Fail(const nlohmann::json &id, int code, const std::string &message);
    void Notify(const std::string &method, nlohmann::json params);
    // Works out again the document at uri, and every open one that reads a
    // path changed, and publishes their diagnostics.
    void Refresh(const std::set<std::string> &changed, bool rulesChanged);
    void Publish(const Document &document);

    nlohmann::json Initialize(const nlohmann::json &params);
    nlohmann::json Shutdown(const nlohmann::json &params);
    nlohmann::json DocumentColor(const nlohmann::json &params);
    nlohmann::json ColorPresentation(const nlohmann::json &params);
    nlohmann::json Hover(const nlohmann::json &params);
    nlohmann::json CodeAction(const nlohmann::json &params);

    void Initialized(const nlohmann::json &params);
    void Exit(const nlohmann::json &params);
    void DidOpen(const nlohmann::json &params);
    void DidChange(const nlohmann::json &params);
    void DidClose(const nlohmann::json &params);
    void DidSave(const nlohmann::json &params);
    void DidChangeConfiguration(const nlohmann::json &params);
    void DidChangeWatchedFiles(const nlohmann::json &params);

    void Configure(const nlohmann::json &settings);
    const Document &DocumentOf(const nlohmann::json &params) const;

    std::function<void(const std::string &)> send_;
    std::map<std::string, Request> requests_;
    std::map<std::string, Notification> notifications_;
    Documents documents_;
    std::map<std::string, Analysis> analyses_;
    WorkspaceSettings settings_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    bool watch_ = false; // the client takes a registration for files changed
};

// Serves on two file descriptors until exit, or the input's end; the status
// to exit with.
int Serve(int input, int output);

} // namespace Lsp
