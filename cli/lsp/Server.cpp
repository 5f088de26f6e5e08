#include "Server.h"

#include "Actions.h"
#include "Colours.h"
#include "Diagnostics.h"
#include "Hover.h"

#include "Text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <malloc.h>
#include <new>

#include <unistd.h>

namespace Lsp {

using nlohmann::json;

namespace {

// JSON-RPC's and the protocol's error codes.
constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int internalError = -32603;
constexpr int serverNotInitialized = -32002;

struct BadParams {
    std::string why;
};

} // namespace

Server::Server(std::function<void(const std::string &body)> send) : send_(std::move(send))
{
    requests_ = {{"initialize", &Server::Initialize},
                 {"shutdown", &Server::Shutdown},
                 {"textDocument/documentColor", &Server::DocumentColor},
                 {"textDocument/colorPresentation", &Server::ColorPresentation},
                 {"textDocument/hover", &Server::Hover},
                 {"textDocument/codeAction", &Server::CodeAction}};
    notifications_ = {{"initialized", &Server::Initialized},
                      {"exit", &Server::Exit},
                      {"textDocument/didOpen", &Server::DidOpen},
                      {"textDocument/didChange", &Server::DidChange},
                      {"textDocument/didClose", &Server::DidClose},
                      {"textDocument/didSave", &Server::DidSave},
                      {"workspace/didChangeConfiguration", &Server::DidChangeConfiguration},
                      {"workspace/didChangeWatchedFiles", &Server::DidChangeWatchedFiles}};
}

const Analysis *Server::AnalysisOf(const std::string &uri) const
{
    const auto found = analyses_.find(uri);
    return found == analyses_.end() ? nullptr : &found->second;
}

void Server::Receive(const Frame &frame)
{
    if (!frame.body) {
        Fail(nullptr, parseError, "Parse error: " + frame.why);
        return;
    }
    json message;
    try {
        message = json::parse(*frame.body);
    } catch (const json::exception &error) {
        Fail(nullptr, parseError, std::string("Parse error: ") + error.what());
        return;
    }
    Handle(message);
}

void Server::Handle(const json &message)
{
    const bool hasId = message.is_object() && message.contains("id") &&
                       (message["id"].is_string() || message["id"].is_number_integer());
    const json id = hasId ? message["id"] : json(nullptr);
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response to a request of ours, which the server makes none of.
        if (message.is_object() && message.contains("id") &&
            (message.contains("result") || message.contains("error"))) {
            return;
        }
        Fail(id, invalidRequest, "Invalid Request: no method");
        return;
    }
    const std::string method = message["method"].get<std::string>();
    const json params = message.contains("params") ? message["params"] : json::object();
    if (!hasId && message.contains("id")) {
        Fail(nullptr, invalidRequest, "Invalid Request: an id is a number or a string");
        return;
    }
    try {
        if (!hasId) {
            const auto found = notifications_.find(method);
            // Before initialize only exit counts; an unknown one is passed over.
            if (found != notifications_.end() && (initialized_ || method == "exit")) {
                (this->*found->second)(params);
            }
            return;
        }
        const auto found = requests_.find(method);
        if (!initialized_ && method != "initialize") {
            Fail(id, serverNotInitialized, "the server is not initialized yet");
        } else if (found == requests_.end()) {
            Fail(id, methodNotFound, "Method not found: " + Printable(method, 80));
        } else if (shutdown_) {
            Fail(id, invalidRequest, "the server is shut down");
        } else if (initialized_ && method == "initialize") {
            Fail(id, invalidRequest, "the server is initialized already");
        } else {
            Respond(id, (this->*found->second)(params));
        }
    } catch (const BadParams &bad) {
        if (hasId) {
            Fail(id, invalidParams, "Invalid params: " + bad.why);
        }
    } catch (const json::exception &error) {
        if (hasId) {
            Fail(id, invalidParams, std::string("Invalid params: ") + error.what());
        }
    } catch (const std::bad_alloc &) {
        if (hasId) {
            Fail(id, internalError, "it needs more memory than there is");
        }
    } catch (const std::exception &error) {
        if (hasId) {
            Fail(id, internalError, error.what());
        }
    }
}

void Server::Respond(const json &id, json result)
{
    // Moved in, not listed: a list's members are copied, and a result may
    // hold thousands of colours.
    json response = {{"jsonrpc", "2.0"}, {"id", id}};
    response["result"] = std::move(result);
    send_(response.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::Fail(const json &id, int code, const std::string &message)
{
    const json response = {
        {"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    send_(response.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::Notify(const std::string &method, json params)
{
    json notification = {{"jsonrpc", "2.0"}, {"method", method}};
    notification["params"] = std::move(params);
    send_(notification.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::Configure(const json &settings)
{
    if (!settings.is_object()) {
        return;
    }
    const json &own = settings.contains("tintora") && settings["tintora"].is_object()
                          ? settings["tintora"]
                          : settings;
    if (own.contains("palette") && own["palette"].is_string()) {
        settings_.palette = own["palette"].get<std::string>();
    }
    if (own.contains("rules")) {
        settings_.rules.clear();
        const json &rules = own["rules"];
        if (rules.is_string()) {
            settings_.rules.push_back(rules.get<std::string>());
        }
        for (const json &each : rules.is_array() ? rules : json::array()) {
            if (each.is_string()) {
                settings_.rules.push_back(each.get<std::string>());
            }
        }
    }
}

json Server::Initialize(const json &params)
{
    if (params.is_object()) {
        if (params.contains("rootUri") && params["rootUri"].is_string()) {
            settings_.root = PathOfUri(params["rootUri"].get<std::string>());
        } else if (params.contains("rootPath") && params["rootPath"].is_string()) {
            settings_.root = params["rootPath"].get<std::string>();
        }
        if (params.contains("workspaceFolders") && params["workspaceFolders"].is_array() &&
            !params["workspaceFolders"].empty() && params["workspaceFolders"][0].is_object() &&
            params["workspaceFolders"][0].value("uri", json()).is_string() &&
            settings_.root.empty()) {
            settings_.root = PathOfUri(params["workspaceFolders"][0]["uri"].get<std::string>());
        }
        if (params.contains("initializationOptions")) {
            Configure(params["initializationOptions"]);
        }
    }
    // Files changed on the disk reach the documents that read them, where
    // the client lets the server ask to hear of them.
    watch_ = params.is_object() && params.contains("capabilities") &&
             params["capabilities"].is_object() &&
             params["capabilities"].value(
                 "/workspace/didChangeWatchedFiles/dynamicRegistration"_json_pointer, false);
    initialized_ = true;
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync",
               {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
              {"colorProvider", true},
              {"hoverProvider", true},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
            {"serverInfo", {{"name", "tintora"}, {"version", TINTORA_VERSION}}}};
}

json Server::Shutdown(const json &)
{
    shutdown_ = true;
    return nullptr;
}

void Server::Initialized(const json &)
{
    if (!watch_) {
        return;
    }
    const json watchers = {{{"globPattern", "**/*.{css,scss,less,json,rules}"}}};
    const json request = {{"jsonrpc", "2.0"},
                          {"id", "tintora/watch"},
                          {"method", "client/registerCapability"},
                          {"params",
                           {{"registrations",
                             {{{"id", "tintora/watch"},
                               {"method", "workspace/didChangeWatchedFiles"},
                               {"registerOptions", {{"watchers", watchers}}}}}}}}};
    send_(request.dump());
    watch_ = false;
}

void Server::Exit(const json &)
{
    exited_ = true;
}

const Document &Server::DocumentOf(const json &params) const
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Document *document = documents_.Find(uri);
    if (!document) {
        throw BadParams{"no document open at " + Printable(uri, 200)};
    }
    return *document;
}

json Server::DocumentColor(const json &params)
{
    return DocumentColours(DocumentOf(params), documents_);
}

json Server::ColorPresentation(const json &params)
{
    return ColourPresentations(DocumentOf(params), params);
}

json Server::Hover(const json &params)
{
    const Document &document = DocumentOf(params);
    return HoverAt(document, documents_, Analyse(document, documents_, settings_),
                   params.at("position"));
}

json Server::CodeAction(const json &params)
{
    const Document &document = DocumentOf(params);
    return CodeActions(
        documents_, [&] { return Analyse(document, documents_, settings_); }, params);
}

void Server::Publish(const Document &document)
{
    Analysis analysis = Analyse(document, documents_, settings_);
    json params = {{"uri", document.Uri()}, {"version", document.Version()}};
    params["diagnostics"] = DiagnosticsOf(document, analysis);
    Notify("textDocument/publishDiagnostics", std::move(params));
    // Only what tells which changes reach it is kept: a sheet's pairs take
    // many times its own size, and a hover works them out again.
    Analysis &kept = analyses_[document.Uri()];
    kept.kind = analysis.kind;
    kept.reads = std::move(analysis.reads);
}

void Server::Refresh(const std::set<std::string> &changed, bool rulesChanged)
{
    for (const auto &[uri, document] : documents_.All()) {
        const Analysis *analysis = AnalysisOf(uri);
        bool affected = !analysis || changed.count(uri) || changed.count(document.Path()) ||
                        (rulesChanged && analysis->kind == DocumentKind::Tokens);
        for (const std::string &path : changed) {
            affected = affected || (analysis && analysis->reads.count(path));
        }
        if (affected) {
            Publish(document);
        }
    }
    // What working them out took goes back to the system: a server lives
    // as long as the editor.
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

void Server::DidOpen(const json &params)
{
    const json &item = params.at("textDocument");
    const Document &document =
        documents_.Open(item.at("uri").get<std::string>(), item.at("text").get<std::string>(),
                        item.value("version", 0));
    analyses_.erase(document.Uri());
    Refresh({document.Uri(), document.Path()}, KindOf(document) == DocumentKind::Rules);
}

void Server::DidChange(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    Document *document = documents_.Find(uri);
    if (!document) {
        return;
    }
    const bool wasRules = KindOf(*document) == DocumentKind::Rules;
    const int version = params.at("textDocument").value("version", document->Version());
    for (const json &change : params.at("contentChanges")) {
        std::optional<Range> range;
        if (change.contains("range")) {
            const json &r = change.at("range");
            range = Range{
                {r.at("start").at("line").get<int>(), r.at("start").at("character").get<int>()},
                {r.at("end").at("line").get<int>(), r.at("end").at("character").get<int>()}};
        }
        document->Change(range, change.at("text").get<std::string>(), version);
    }
    Refresh({uri, document->Path()}, wasRules || KindOf(*document) == DocumentKind::Rules);
}

void Server::DidClose(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Document *document = documents_.Find(uri);
    if (!document) {
        return;
    }
    const std::string path = document->Path();
    const bool rules = KindOf(*document) == DocumentKind::Rules;
    documents_.Close(uri);
    analyses_.erase(uri);
    Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    // What read it reads the disk's copy now.
    Refresh({path}, rules);
}

void Server::DidSave(const json &params)
{
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    Refresh({uri, PathOfUri(uri)}, false);
}

void Server::DidChangeConfiguration(const json &params)
{
    Configure(params.value("settings", json::object()));
    analyses_.clear();
    Refresh({}, true);
}

void Server::DidChangeWatchedFiles(const json &params)
{
    std::set<std::string> changed;
    for (const json &change : params.at("changes")) {
        changed.insert(PathOfUri(change.at("uri").get<std::string>()));
    }
    Refresh(changed, true);
}

namespace {

bool WriteAll(int output, const std::string &bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t wrote = ::write(output, bytes.data() + at, bytes.size() - at);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

int Serve(int input, int output)
{
    // A client gone is the input's end, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    bool open = true;
    Server server([&](const std::string &body) { open = open && WriteAll(output, Framed(body)); });
    MessageReader reader;
    char chunk[65536];
    while (!server.Exited() && open) {
        const ssize_t got = ::read(input, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        reader.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
        while (!server.Exited()) {
            const std::optional<Frame> frame = reader.Next();
            if (!frame) {
                break;
            }
            server.Receive(*frame);
        }
    }
    return server.Exited() ? server.Status() : 1;
}

} // namespace Lsp
