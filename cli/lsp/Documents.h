#pragma once

// The documents the editor has open: their text as it is now, changed in
// place by the ranges the editor sends, and positions as the protocol counts
// them (a line, and UTF-16 code units within it) told from bytes and back.
// Plain C++, no Qt.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lsp {

struct Position {
    int line = 0;
    int character = 0; // UTF-16 code units
};

struct Range {
    Position start, end;
};

class Document {
public:
    Document(std::string uri, std::string text, int version = 0);

    const std::string &Uri() const { return uri_; }
    const std::string &Path() const { return path_; }
    const std::string &Text() const { return text_; }
    int Version() const { return version_; }

    // Replaces range with text; the whole text where there is no range.
    void Change(const std::optional<Range> &range, std::string_view text, int version);

    // The byte a position stands on; one past a line's end is its end, one
    // past the last line the text's end.
    std::size_t Offset(const Position &position) const;
    Position At(std::size_t offset) const;
    Range Span(std::size_t start, std::size_t end) const { return {At(start), At(end)}; }
    // Line and column as the readers count them (from 1; the column in bytes).
    Position FromLineColumn(int line, int column) const;

private:
    void Index();

    std::string uri_;
    std::string path_;
    std::string text_;
    int version_ = 0;
    std::vector<std::size_t> lineStarts_;
    std::vector<bool> asciiLines_; // a line without a byte past ASCII
};

// The path a file: URI names, its %XX decoded; "" for any other URI.
std::string PathOfUri(std::string_view uri);
// The file: URI of an absolute path.
std::string UriOfPath(std::string_view path);

class Documents {
public:
    Document &Open(const std::string &uri, std::string text, int version);
    void Close(const std::string &uri);
    Document *Find(const std::string &uri);
    const Document *Find(const std::string &uri) const;
    const Document *FindPath(const std::string &path) const;
    const std::map<std::string, Document> &All() const { return documents_; }
    // The bytes every open document holds.
    std::size_t Size() const;

private:
    std::map<std::string, Document> documents_;
};

} // namespace Lsp
