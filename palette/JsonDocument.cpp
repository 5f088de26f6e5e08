#include "JsonDocument.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace PaletteReading {

namespace {

// Objects of more members than this have their keys indexed; fewer are
// looked through, faster than a hash.
constexpr std::uint32_t indexedFrom = 9;

std::string_view KeyOf(const JsonNode &key)
{
    return {key.text, key.size};
}

// The nodes the text's values come to, if it is JSON: two a member (its key
// and its value), one an item of an array, and the root. Never more than
// one for two bytes, as JSON's shortest items are; of what is not JSON, no
// more is held than the parser reads before it stops.
std::size_t NodesOf(std::string_view text)
{
    std::size_t nodes = 1;
    std::vector<bool> inArray; // of each open object or array
    OutsideStrings(text, [&](std::size_t i) {
        switch (text[i]) {
        case ':':
            nodes += 2;
            break;
        case ',':
            nodes += !inArray.empty() && inArray.back() ? 1 : 0;
            break;
        case '{':
            inArray.push_back(false);
            break;
        case '[': {
            inArray.push_back(true);
            const std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            nodes += next != std::string_view::npos && text[next] != ']' ? 1 : 0;
            break;
        }
        case '}':
        case ']':
            if (!inArray.empty()) {
                inArray.pop_back();
            }
            break;
        default:
            break;
        }
        return true;
    });
    return std::min(nodes, text.size() / 2 + 1);
}

} // namespace

// The parser's events built into a document: the members and items of the
// open objects and arrays wait on a stack, and go into the document, side by
// side, as their object or array closes.
class JsonBuilder : public nlohmann::json_sax<Json> {
public:
    JsonBuilder(JsonDocument &document, std::string_view text) : document_(document), text_(text)
    {
        // Reserved whole, as pages only count once they are written.
        document_.nodes_.reserve(NodesOf(text));
    }

    std::optional<MalformedJson> malformed;

    bool null() override { return Put({}); }
    bool boolean(bool value) override
    {
        JsonNode node;
        node.kind = JsonNode::Boolean;
        node.boolean = value;
        return Put(node);
    }
    bool number_integer(number_integer_t value) override
    {
        JsonNode node;
        node.kind = JsonNode::Integer;
        node.integer = value;
        return Put(node);
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        JsonNode node;
        node.kind = JsonNode::Unsigned;
        node.natural = value;
        return Put(node);
    }
    bool number_float(number_float_t value, const string_t & /*text*/) override
    {
        JsonNode node;
        node.kind = JsonNode::Float;
        node.number = value;
        return Put(node);
    }
    bool string(string_t &value) override { return Put(String(value)); }
    bool binary(binary_t & /*value*/) override { return Put({}); } // never in JSON's text
    bool key(string_t &name) override
    {
        waiting_.push_back(String(name));
        return true;
    }
    bool start_object(std::size_t /*elements*/) override
    {
        open_.emplace_back(waiting_.size(), true);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t /*elements*/) override
    {
        open_.emplace_back(waiting_.size(), false);
        return true;
    }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string & /*token*/,
                     const nlohmann::detail::exception &error) override
    {
        // Its own words, less the library's tag: "parse error at line 3, ...".
        const std::string why = error.what();
        malformed = MalformedJson{why.substr(why.find(']') + 2), position,
                                  dynamic_cast<const Json::parse_error *>(&error) != nullptr};
        return false;
    }

    void Finish()
    {
        document_.nodes_.push_back(root_);
        waiting_ = {};
    }

private:
    // A string as a view of the text where it is written there as it reads,
    // else kept beside it. Strings come in the order the text writes them.
    JsonNode String(std::string &value)
    {
        JsonNode node;
        node.kind = JsonNode::String;
        node.size = static_cast<std::uint32_t>(value.size());
        const std::size_t open = text_.find('"', read_);
        std::size_t close = open == std::string_view::npos ? text_.size() : open + 1;
        bool escaped = false;
        while (close < text_.size() && text_[close] != '"') {
            escaped = escaped || text_[close] == '\\';
            close += text_[close] == '\\' ? 2 : 1;
        }
        read_ = close + 1;
        if (!escaped && close < text_.size() && close - open - 1 == value.size()) {
            node.text = text_.data() + open + 1;
        } else {
            node.text = document_.Unescaped(value);
        }
        return node;
    }

    bool Put(const JsonNode &node)
    {
        if (open_.empty()) {
            root_ = node;
        } else {
            waiting_.push_back(node);
        }
        return true;
    }

    bool Close()
    {
        const auto [start, object] = open_.back();
        open_.pop_back();
        std::vector<JsonNode> &nodes = document_.nodes_;
        JsonNode node;
        node.kind = object ? JsonNode::Object : JsonNode::Array;
        node.range.first = static_cast<std::uint32_t>(nodes.size());
        if (!object) {
            node.size = static_cast<std::uint32_t>(waiting_.size() - start);
            nodes.insert(nodes.end(), waiting_.begin() + static_cast<std::ptrdiff_t>(start),
                         waiting_.end());
        } else {
            node.size = Members(start, node);
        }
        waiting_.resize(start);
        return Put(node);
    }

    // The open object's members into the document, a key said again giving
    // its value to the member first called so; its members' count.
    std::uint32_t Members(std::size_t start, JsonNode &object)
    {
        std::vector<JsonNode> &nodes = document_.nodes_;
        const std::size_t members = (waiting_.size() - start) / 2;
        std::uint32_t kept = 0;
        if (members < indexedFrom) {
            for (std::size_t m = 0; m < members; ++m) {
                const JsonNode &key = waiting_[start + 2 * m];
                std::uint32_t k = 0;
                while (k < kept && KeyOf(nodes[object.range.first + 2 * k]) != KeyOf(key)) {
                    ++k;
                }
                if (k < kept) {
                    nodes[object.range.first + 2 * k + 1] = waiting_[start + 2 * m + 1];
                } else {
                    nodes.push_back(key);
                    nodes.push_back(waiting_[start + 2 * m + 1]);
                    ++kept;
                }
            }
            return kept;
        }
        NameIndex index(members);
        const auto keyOf = [&nodes, &object](std::uint32_t member) {
            return KeyOf(nodes[object.range.first + 2 * member]);
        };
        for (std::size_t m = 0; m < members; ++m) {
            nodes.push_back(waiting_[start + 2 * m]);
            nodes.push_back(waiting_[start + 2 * m + 1]);
            if (const std::optional<std::uint32_t> first = index.Add(kept, keyOf)) {
                nodes[object.range.first + 2 * *first + 1] = nodes.back();
                nodes.resize(nodes.size() - 2);
            } else {
                ++kept;
            }
        }
        object.range.index = static_cast<std::uint32_t>(document_.indices_.size());
        document_.indices_.push_back(std::move(index));
        return kept;
    }

    JsonDocument &document_;
    std::string_view text_;
    std::size_t read_ = 0; // how far the text's strings are read
    // The members (a key, then its value) and items of the open objects and
    // arrays, innermost last; where each open one's start, and whether it is
    // an object.
    std::vector<JsonNode> waiting_;
    std::vector<std::pair<std::size_t, bool>> open_;
    JsonNode root_;
};

JsonDocument JsonDocument::Parse(std::string_view text)
{
    JsonDocument document;
    JsonBuilder builder(document, text);
    Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.malformed) {
        throw *builder.malformed;
    }
    builder.Finish();
    document.lent_ = text;
    return document;
}

JsonDocument JsonDocument::Parse(std::unique_ptr<std::string> text)
{
    JsonDocument document = Parse(std::string_view(*text));
    document.Keep(std::move(text));
    return document;
}

JsonValue JsonDocument::Root() const
{
    return nodes_.empty() ? JsonValue()
                          : JsonValue(this, static_cast<std::uint32_t>(nodes_.size() - 1));
}

const char *JsonDocument::Unescaped(std::string_view text)
{
    // Blocks of 16 KiB, a string of more than a quarter of one in its own.
    constexpr std::size_t block = 16384;
    char *at = nullptr;
    if (text.size() > block / 4) {
        unescaped_.push_back(std::make_unique<char[]>(text.size()));
        at = unescaped_.back().get();
    } else {
        if (text.size() > left_) {
            unescaped_.push_back(std::make_unique<char[]>(block));
            free_ = unescaped_.back().get();
            left_ = block;
        }
        at = free_;
        free_ += text.size();
        left_ -= text.size();
    }
    std::copy(text.begin(), text.end(), at);
    return at;
}

bool JsonDocument::HasKey(std::string_view key) const
{
    for (const JsonNode &node : nodes_) {
        if (node.kind == JsonNode::Object) {
            for (std::uint32_t m = 0; m < node.size; ++m) {
                if (KeyOf(nodes_[node.range.first + 2 * m]) == key) {
                    return true;
                }
            }
        }
    }
    return false;
}

std::uint32_t JsonDocument::Find(const JsonNode &object, std::string_view key) const
{
    const std::uint32_t none = static_cast<std::uint32_t>(-1);
    if (object.size < indexedFrom) {
        for (std::uint32_t m = 0; m < object.size; ++m) {
            if (KeyOf(nodes_[object.range.first + 2 * m]) == key) {
                return m;
            }
        }
        return none;
    }
    const std::optional<std::uint32_t> member =
        indices_[object.range.index].Find(key, [this, &object](std::uint32_t at) {
            return KeyOf(nodes_[object.range.first + 2 * at]);
        });
    return member.value_or(none);
}

const JsonNode &JsonValue::Node() const
{
    static const JsonNode null{};
    return document_ ? document_->nodes_[node_] : null;
}

JsonNode::Kind JsonValue::Kind() const
{
    return Node().kind;
}

std::size_t JsonValue::size() const
{
    const JsonNode &node = Node();
    return node.kind == JsonNode::Null                                     ? 0
           : node.kind == JsonNode::Object || node.kind == JsonNode::Array ? node.size
                                                                           : 1;
}

JsonValue JsonValue::Member(std::string_view key) const
{
    const JsonNode &node = Node();
    if (node.kind != JsonNode::Object) {
        return {};
    }
    const std::uint32_t member = document_->Find(node, key);
    return member == static_cast<std::uint32_t>(-1)
               ? JsonValue()
               : JsonValue(document_, node.range.first + 2 * member + 1);
}

JsonValue JsonValue::operator[](std::string_view key) const
{
    return Member(key);
}

JsonValue JsonValue::operator[](std::size_t item) const
{
    const JsonNode &node = Node();
    return node.kind == JsonNode::Array && item < node.size
               ? JsonValue(document_, node.range.first + static_cast<std::uint32_t>(item))
               : JsonValue();
}

std::string_view JsonValue::text() const
{
    const JsonNode &node = Node();
    return node.kind == JsonNode::String ? std::string_view(node.text, node.size)
                                         : std::string_view();
}

template <> std::string JsonValue::get<std::string>() const
{
    return std::string(text());
}

template <> double JsonValue::get<double>() const
{
    const JsonNode &node = Node();
    switch (node.kind) {
    case JsonNode::Integer:
        return static_cast<double>(node.integer);
    case JsonNode::Unsigned:
        return static_cast<double>(node.natural);
    case JsonNode::Float:
        return node.number;
    default:
        return 0;
    }
}

Json JsonValue::ToJson() const
{
    // Built without recursion: a document read without a bound on its depth
    // may nest deeper than the stack goes.
    Json out;
    std::vector<std::pair<JsonValue, Json *>> todo{{*this, &out}};
    while (!todo.empty()) {
        const auto [value, into] = todo.back();
        todo.pop_back();
        const JsonNode &node = value.Node();
        switch (node.kind) {
        case JsonNode::Null:
            *into = nullptr;
            break;
        case JsonNode::Boolean:
            *into = node.boolean;
            break;
        case JsonNode::Integer:
            *into = node.integer;
            break;
        case JsonNode::Unsigned:
            *into = node.natural;
            break;
        case JsonNode::Float:
            *into = node.number;
            break;
        case JsonNode::String:
            *into = std::string(node.text, node.size);
            break;
        case JsonNode::Object: {
            *into = Json::object();
            // Reserved whole, so that the members' places never move.
            Json::object_t::Container &members = into->get_ref<Json::object_t &>();
            members.reserve(node.size);
            for (const auto &[key, member] : value.items()) {
                members.emplace_back(std::string(key), Json());
                todo.emplace_back(member, &members.back().second);
            }
            break;
        }
        case JsonNode::Array: {
            *into = Json::array();
            Json::array_t &items = into->get_ref<Json::array_t &>();
            items.resize(node.size);
            for (std::uint32_t i = 0; i < node.size; ++i) {
                todo.emplace_back(value[i], &items[i]);
            }
            break;
        }
        }
    }
    return out;
}

JsonValue::Iterator JsonValue::begin() const
{
    const JsonNode &node = Node();
    if (node.kind == JsonNode::Object) {
        return {document_, node.range.first + 1, 2};
    }
    return {document_, node.kind == JsonNode::Array ? node.range.first : 0, 1};
}

JsonValue::Iterator JsonValue::end() const
{
    const JsonNode &node = Node();
    if (node.kind == JsonNode::Object) {
        return {document_, node.range.first + 1 + 2 * node.size, 2};
    }
    return {document_, node.kind == JsonNode::Array ? node.range.first + node.size : 0, 1};
}

JsonValue::Members JsonValue::items() const
{
    const JsonNode &node = Node();
    if (node.kind != JsonNode::Object) {
        return {document_, 0, 0};
    }
    return {document_, node.range.first, node.range.first + 2 * node.size};
}

JsonMember JsonValue::Members::Iterator::operator*() const
{
    return {KeyOf(document_->nodes_[node_]), JsonValue(document_, node_ + 1)};
}

} // namespace PaletteReading
