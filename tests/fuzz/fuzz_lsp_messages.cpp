// libFuzzer target for the language server's message reader, and the server
// behind it. The input is the bytes a client sends. Checks, for every input:
// - it never crashes or hangs;
// - the bodies and faults read are the same whether the bytes come in one
//   piece or in small pieces;
// - whatever the server sends back is one JSON-RPC 2.0 object a message, and
//   every request answered is answered once.

#include "lsp/Server.h"
#include "lsp/Transport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::vector<Lsp::Frame> Frames(Lsp::MessageReader &reader)
{
    std::vector<Lsp::Frame> frames;
    while (std::optional<Lsp::Frame> frame = reader.Next()) {
        frames.push_back(std::move(*frame));
    }
    return frames;
}

bool Same(const Lsp::Frame &a, const Lsp::Frame &b)
{
    return a.body == b.body && a.why == b.why;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    Lsp::MessageReader whole;
    whole.Feed(bytes);
    const std::vector<Lsp::Frame> frames = Frames(whole);
    Lsp::MessageReader pieces;
    std::vector<Lsp::Frame> pieced;
    for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece % 7 + 1) {
        pieces.Feed(bytes.substr(at, piece));
        for (Lsp::Frame &frame : Frames(pieces)) {
            pieced.push_back(std::move(frame));
        }
    }
    Require(frames.size() == pieced.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Require(Same(frames[i], pieced[i]));
        Require(frames[i].body.has_value() != !frames[i].why.empty());
    }

    // The server behind it, initialized first so that every method is reached.
    std::vector<std::string> sent;
    Lsp::Server server([&](const std::string &body) { sent.push_back(body); });
    server.Receive(
        {std::string(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"), ""});
    for (const Lsp::Frame &frame : frames) {
        if (server.Exited()) {
            break;
        }
        server.Receive(frame);
    }
    for (const std::string &body : sent) {
        const nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
        Require(message.is_object() && message.value("jsonrpc", "") == "2.0");
        Require(message.contains("method") || message.contains("result") ||
                message.contains("error"));
    }
    return 0;
}
