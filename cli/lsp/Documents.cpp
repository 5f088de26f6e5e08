#include "Documents.h"

#include <algorithm>

namespace Lsp {

namespace {

// The bytes of the UTF-8 character led by c; a stray byte counts as one.
std::size_t CharacterLength(unsigned char c)
{
    return c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

int Hex(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

} // namespace

Document::Document(std::string uri, std::string text, int version)
    : uri_(std::move(uri)), path_(PathOfUri(uri_)), text_(std::move(text)), version_(version)
{
    Index();
}

void Document::Index()
{
    lineStarts_.assign(1, 0);
    for (std::size_t at = text_.find('\n'); at != std::string::npos;
         at = text_.find('\n', at + 1)) {
        lineStarts_.push_back(at + 1);
    }
    asciiLines_.assign(lineStarts_.size(), true);
    for (std::size_t line = 0, at = 0; at < text_.size(); ++at) {
        if (line + 1 < lineStarts_.size() && at == lineStarts_[line + 1]) {
            ++line;
        }
        if (static_cast<unsigned char>(text_[at]) >= 0x80) {
            asciiLines_[line] = false;
        }
    }
}

void Document::Change(const std::optional<Range> &range, std::string_view text, int version)
{
    version_ = version;
    if (!range) {
        text_.assign(text);
    } else {
        const std::size_t start = Offset(range->start);
        const std::size_t end = std::max(start, Offset(range->end));
        text_.replace(start, end - start, text);
    }
    Index();
}

std::size_t Document::Offset(const Position &position) const
{
    if (position.line < 0) {
        return 0;
    }
    if (static_cast<std::size_t>(position.line) >= lineStarts_.size()) {
        return text_.size();
    }
    const std::size_t line = static_cast<std::size_t>(position.line);
    std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : text_.size();
    // A line ends before its \r\n as before its \n.
    if (end > lineStarts_[line] && text_[end - 1] == '\r') {
        --end;
    }
    std::size_t at = lineStarts_[line];
    for (int units = 0; at < end && units < position.character;) {
        const std::size_t length = CharacterLength(static_cast<unsigned char>(text_[at]));
        units += length == 4 ? 2 : 1;
        at = std::min(at + length, end);
    }
    return at;
}

Position Document::At(std::size_t offset) const
{
    offset = std::min(offset, text_.size());
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - lineStarts_.begin()) - 1;
    // A minified sheet is one line of thousands of colours: where the line
    // is ASCII, its bytes are its units.
    if (asciiLines_[line]) {
        return {static_cast<int>(line), static_cast<int>(offset - lineStarts_[line])};
    }
    int units = 0;
    for (std::size_t at = lineStarts_[line]; at < offset;) {
        const std::size_t length = CharacterLength(static_cast<unsigned char>(text_[at]));
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return {static_cast<int>(line), units};
}

Position Document::FromLineColumn(int line, int column) const
{
    if (line < 1 || static_cast<std::size_t>(line) > lineStarts_.size()) {
        return {std::max(0, line - 1), 0};
    }
    return At(lineStarts_[static_cast<std::size_t>(line) - 1] +
              static_cast<std::size_t>(std::max(column, 1) - 1));
}

std::string PathOfUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme) {
        return "";
    }
    uri.remove_prefix(scheme.size());
    // file://host/path: the path from its first slash.
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) {
        return "";
    }
    uri.remove_prefix(slash);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && Hex(uri[i + 1]) >= 0 && Hex(uri[i + 2]) >= 0) {
            path += static_cast<char>(Hex(uri[i + 1]) * 16 + Hex(uri[i + 2]));
            i += 2;
        } else if (uri[i] == '?' || uri[i] == '#') {
            break;
        } else {
            path += uri[i];
        }
    }
    return path.find('\0') == std::string::npos ? path : "";
}

std::string UriOfPath(std::string_view path)
{
    std::string uri = "file://";
    constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 0xF];
        }
    }
    return uri;
}

Document &Documents::Open(const std::string &uri, std::string text, int version)
{
    documents_.erase(uri);
    return documents_.emplace(uri, Document(uri, std::move(text), version)).first->second;
}

void Documents::Close(const std::string &uri)
{
    documents_.erase(uri);
}

Document *Documents::Find(const std::string &uri)
{
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

const Document *Documents::Find(const std::string &uri) const
{
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second;
}

const Document *Documents::FindPath(const std::string &path) const
{
    for (const auto &[uri, document] : documents_) {
        if (!path.empty() && document.Path() == path) {
            return &document;
        }
    }
    return nullptr;
}

std::size_t Documents::Size() const
{
    std::size_t size = 0;
    for (const auto &[uri, document] : documents_) {
        size += document.Text().size();
    }
    return size;
}

} // namespace Lsp
