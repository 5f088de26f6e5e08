#pragma once

// JSON-RPC messages as the Language Server Protocol frames them: a header of
// "Name: value" lines ending in an empty line, Content-Length among them, then
// that many bytes of JSON. Bytes go in as they come; whole bodies, or what was
// wrong with a frame, come out. Plain C++, no Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Lsp {

// The most a message body may hold: a document at the readers' size cap,
// every byte of it escaped in JSON, is refused by the readers, not here.
inline constexpr std::size_t largestMessage = std::size_t(512) << 20;
// The most a header may hold before it is no header.
inline constexpr std::size_t largestHeader = 8192;

struct Frame {
    std::optional<std::string> body; // a whole body
    std::string why;                 // else what was wrong with the frame
};

class MessageReader {
public:
    void Feed(std::string_view bytes);
    // The next body or fault, or nothing until more bytes come. After a
    // fault the reader looks for the next header, so one bad frame costs
    // one message.
    std::optional<Frame> Next();
    // Bytes held back, waiting for the rest of their message.
    std::size_t Pending() const { return buffer_.size() - at_; }

private:
    void Compact();

    std::string buffer_;
    std::size_t at_ = 0;
    std::size_t skipping_ = 0; // body bytes of a message too large, passed over as they come
    std::optional<std::size_t> length_;
    bool resync_ = false; // after a fault: passing over what comes before a header
};

// A body framed for sending.
std::string Framed(std::string_view body);

} // namespace Lsp
