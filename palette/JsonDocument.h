#pragma once

// A JSON document held compactly, as the token readers read it: every value
// a node of 16 bytes in one array, an object's members and an array's items
// side by side, numbers and booleans in their node, strings views into the
// text unless escapes made them other than it is. nlohmann-json parses it;
// JsonValue reads it as a const nlohmann::ordered_json would be read.

#include "NameIndex.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PaletteReading {

// Calls at(i) with each byte of JSON text outside its strings and their
// quotes: the brackets, colons and commas that give a document its shape.
template <typename At> void OutsideStrings(std::string_view text, const At &at)
{
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (!at(i)) {
            return;
        }
    }
}

using Json = nlohmann::ordered_json;

// JSON the parser refused: its words and the byte it stopped at.
struct MalformedJson {
    std::string why;
    std::size_t byte = 0;
    bool placed = true; // false where the parser names no place (a number past a double)
};

struct JsonNode {
    enum Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };
    // An object's first key (each followed by its value) or an array's first
    // item, and which of the document's indices is a large object's.
    struct Range {
        std::uint32_t first;
        std::uint32_t index;
    };
    union {
        const char *text = nullptr; // a string's bytes
        double number;
        std::int64_t integer;
        std::uint64_t natural;
        bool boolean;
        Range range;
    };
    std::uint32_t size = 0; // a string's bytes, an object's members, an array's items
    Kind kind = Null;
};

class JsonDocument;

// A member of an object, as items() gives it.
struct JsonMember;

// A value of a document, or null (what a missing member reads as). Valid
// while its document is, which must not move.
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(const JsonDocument *document, std::uint32_t node) : document_(document), node_(node)
    {
    }

    bool is_null() const { return Kind() == JsonNode::Null; }
    bool is_boolean() const { return Kind() == JsonNode::Boolean; }
    bool is_number() const
    {
        return Kind() == JsonNode::Integer || Kind() == JsonNode::Unsigned ||
               Kind() == JsonNode::Float;
    }
    bool is_string() const { return Kind() == JsonNode::String; }
    bool is_object() const { return Kind() == JsonNode::Object; }
    bool is_array() const { return Kind() == JsonNode::Array; }
    bool is_structured() const { return is_object() || is_array(); }
    // Members or items; 0 for null and 1 for any other value, as nlohmann counts.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // The member called key, or null where there is none or this is no object.
    JsonValue operator[](std::string_view key) const;
    // An array's item, or null.
    JsonValue operator[](std::size_t item) const;
    bool contains(std::string_view key) const { return !Member(key).Missing(); }

    // A string's text ("" for any other value); a number as a double (0 for
    // any other value).
    std::string_view text() const;
    template <typename T> T get() const;

    // The value as nlohmann-json would have it, and would write it.
    Json ToJson() const;
    std::string dump() const { return ToJson().dump(); }

    // An object's member values or an array's items, in order; none of any
    // other value.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonValue;
        using difference_type = std::ptrdiff_t;
        using pointer = const JsonValue *;
        using reference = JsonValue;

        Iterator(const JsonDocument *document, std::uint32_t node, std::uint32_t step)
            : document_(document), node_(node), step_(step)
        {
        }
        JsonValue operator*() const { return {document_, node_}; }
        Iterator &operator++()
        {
            node_ += step_;
            return *this;
        }
        bool operator==(const Iterator &other) const { return node_ == other.node_; }
        bool operator!=(const Iterator &other) const { return node_ != other.node_; }

    private:
        const JsonDocument *document_;
        std::uint32_t node_;
        std::uint32_t step_;
    };
    Iterator begin() const;
    Iterator end() const;

    // An object's members in order: none of any other value.
    class Members {
    public:
        class Iterator {
        public:
            Iterator(const JsonDocument *document, std::uint32_t node)
                : document_(document), node_(node)
            {
            }
            JsonMember operator*() const;
            Iterator &operator++()
            {
                node_ += 2;
                return *this;
            }
            bool operator!=(const Iterator &other) const { return node_ != other.node_; }

        private:
            const JsonDocument *document_;
            std::uint32_t node_;
        };
        Members(const JsonDocument *document, std::uint32_t first, std::uint32_t end)
            : document_(document), first_(first), end_(end)
        {
        }
        Iterator begin() const { return {document_, first_}; }
        Iterator end() const { return {document_, end_}; }

    private:
        const JsonDocument *document_;
        std::uint32_t first_;
        std::uint32_t end_;
    };
    Members items() const;

private:
    friend class JsonDocument;
    JsonNode::Kind Kind() const;
    const JsonNode &Node() const;
    JsonValue Member(std::string_view key) const;
    bool Missing() const { return document_ == nullptr; }

    const JsonDocument *document_ = nullptr;
    std::uint32_t node_ = 0;
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

class JsonDocument {
public:
    JsonDocument() = default;
    JsonDocument(JsonDocument &&) = default;
    JsonDocument &operator=(JsonDocument &&) = default;
    JsonDocument(const JsonDocument &) = delete;
    JsonDocument &operator=(const JsonDocument &) = delete;

    // The JSON of text, which must outlive the document (unless it is the
    // text the document keeps); MalformedJson where it is none. A key said
    // twice in an object keeps its first place and its last value.
    static JsonDocument Parse(std::string_view text);
    // The same, the document keeping the text it is read from.
    static JsonDocument Parse(std::unique_ptr<std::string> text);
    // The text the document was read from, kept with it.
    void Keep(std::unique_ptr<std::string> text)
    {
        text_ = std::move(text);
        lent_ = {};
    }
    // The text it was read from where it does not keep it: that outlives the
    // document, and views of it stay good once the document is gone.
    std::string_view Lent() const { return lent_; }

    JsonValue Root() const;
    // Whether any object of the document has a member called key.
    bool HasKey(std::string_view key) const;

private:
    friend class JsonValue;
    friend class JsonBuilder;

    // A copy of text that stays where it is while the document does.
    const char *Unescaped(std::string_view text);
    // The member called key of the object at node, or none.
    std::uint32_t Find(const JsonNode &object, std::string_view key) const;

    std::unique_ptr<std::string> text_; // where the document keeps its own
    std::string_view lent_;
    std::vector<JsonNode> nodes_; // each container's after what it holds; the root last
    // Strings whose escapes made them other than their text, in blocks that
    // never move.
    std::vector<std::unique_ptr<char[]>> unescaped_;
    char *free_ = nullptr;
    std::size_t left_ = 0;           // in the last block
    std::vector<NameIndex> indices_; // of large objects' keys
};

} // namespace PaletteReading
