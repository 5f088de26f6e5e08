#include "Transport.h"

#include "Text.h"

#include <charconv>

namespace Lsp {

namespace {

constexpr std::string_view lengthName = "content-length";

// Where the next Content-Length is, from from on, in any case; npos where
// there is none yet.
std::size_t NextHeader(const std::string &buffer, std::size_t from)
{
    for (std::size_t at = buffer.find(':', from); at != std::string::npos;
         at = buffer.find(':', at + 1)) {
        if (at >= from + lengthName.size() &&
            AsciiLower(std::string_view(buffer).substr(at - lengthName.size(),
                                                       lengthName.size())) == lengthName) {
            return at - lengthName.size();
        }
    }
    return std::string::npos;
}

} // namespace

void MessageReader::Feed(std::string_view bytes)
{
    if (skipping_ > 0) {
        const std::size_t passed = std::min(skipping_, bytes.size());
        skipping_ -= passed;
        bytes.remove_prefix(passed);
    }
    buffer_.append(bytes);
}

void MessageReader::Compact()
{
    if (at_ > 0 && at_ == buffer_.size()) {
        // A large message's room is given back once it is read.
        buffer_ = std::string();
        at_ = 0;
    } else if (at_ > 0 && at_ > buffer_.size() / 2) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
}

std::optional<Frame> MessageReader::Next()
{
    if (skipping_ > 0) {
        return std::nullopt;
    }
    if (length_) {
        if (buffer_.size() - at_ < *length_) {
            return std::nullopt;
        }
        Frame frame;
        frame.body = buffer_.substr(at_, *length_);
        at_ += *length_;
        length_.reset();
        Compact();
        return frame;
    }
    // After a fault, what comes before the next Content-Length is passed
    // over; a tail that may be the start of one is kept.
    if (resync_) {
        const std::size_t next = NextHeader(buffer_, at_);
        if (next == std::string::npos) {
            at_ = std::max(at_, buffer_.size() - std::min(buffer_.size(), lengthName.size()));
            Compact();
            return std::nullopt;
        }
        at_ = next;
        resync_ = false;
    }
    // Blank lines between messages are no fault.
    while (at_ < buffer_.size() && (buffer_[at_] == '\r' || buffer_[at_] == '\n')) {
        ++at_;
    }
    const std::size_t end = buffer_.find("\r\n\r\n", at_);
    // Too long is too long however the bytes came, in one piece or in many:
    // the header's end must be among its first largestHeader + 1 bytes.
    const bool tooLong = end == std::string::npos ? buffer_.size() - at_ > largestHeader
                                                  : end + 4 - at_ > largestHeader + 1;
    if (tooLong) {
        at_ += largestHeader + 1 - lengthName.size();
        resync_ = true;
        Compact();
        return Frame{std::nullopt, "a header longer than " + std::to_string(largestHeader) +
                                       " bytes without its end"};
    }
    if (end == std::string::npos) {
        Compact();
        return std::nullopt;
    }
    const std::string_view header = std::string_view(buffer_).substr(at_, end - at_);
    std::optional<std::size_t> length;
    std::string why;
    std::size_t line = 0;
    while (line <= header.size() && why.empty()) {
        std::size_t stop = header.find("\r\n", line);
        stop = stop == std::string_view::npos ? header.size() : stop;
        const std::string_view field = header.substr(line, stop - line);
        line = stop + 2;
        const std::size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            why = "a header line without a colon: " + Printable(field, 80);
            break;
        }
        if (AsciiLower(Trimmed(field.substr(0, colon))) != lengthName) {
            continue; // Content-Type and any other are passed over
        }
        const std::string_view value = Trimmed(field.substr(colon + 1));
        std::size_t number = 0;
        const auto read = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || read.ec != std::errc() || read.ptr != value.data() + value.size()) {
            why = "Content-Length is no number: " + Printable(value, 80);
        } else if (length && *length != number) {
            why = "two different Content-Length fields";
        } else {
            length = number;
        }
    }
    if (why.empty() && !length) {
        why = "a header without Content-Length";
    }
    if (!why.empty()) {
        at_ = end + 4;
        resync_ = true;
        Compact();
        return Frame{std::nullopt, why};
    }
    at_ = end + 4;
    if (*length > largestMessage) {
        // Passed over as it comes, never held.
        const std::size_t held = std::min(*length, buffer_.size() - at_);
        at_ += held;
        skipping_ = *length - held;
        Compact();
        return Frame{std::nullopt, "a message of " + std::to_string(*length) +
                                       " bytes, more than the " +
                                       std::to_string(largestMessage >> 20) + " MiB taken"};
    }
    length_ = length;
    return Next();
}

std::string Framed(std::string_view body)
{
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

} // namespace Lsp
