#include "Analysis.h"

#include "CssTokens.h"
#include "Entries.h"
#include "PaletteFile.h"
#include "Readers.h"
#include "Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <new>

namespace Lsp {

std::optional<std::string> Sources::Text(const std::string &path, std::string *why)
{
    reads_.insert(path);
    if (const Document *open = documents_.FindPath(path)) {
        if (open->Text().size() > budget_) {
            tooLarge_ = path;
            return std::nullopt;
        }
        budget_ -= open->Text().size();
        return open->Text();
    }
    FileText file = ReadPlainFile(path, budget_);
    if (file.tooLarge) {
        tooLarge_ = path;
    }
    if (why) {
        *why = file.why;
    }
    return std::move(file.text);
}

PaletteLoader Sources::Loader()
{
    return [this](const std::string &path) { return Text(path); };
}

void Sources::Spend(std::size_t bytes)
{
    budget_ -= std::min<std::uintmax_t>(budget_, bytes);
}

namespace {

bool RulesLike(const std::string &path)
{
    return PaletteReading::EndsWith(path, ".rules");
}

std::string Absolute(const std::string &path, const std::string &folder)
{
    return path.empty() || path.front() == '/' ? path : PaletteReading::Beside(folder + "/x", path);
}

// The value after a key's colon in JSON text: a string's inside, or an
// object whole.
std::optional<std::pair<std::size_t, std::size_t>> JsonValue(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    if (at >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    ++at;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    if (at < text.size() && text[at] == '"') {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '"') {
            end += text[end] == '\\' ? 2 : 1;
        }
        return end < text.size() ? std::optional(std::pair(at + 1, end)) : std::nullopt;
    }
    if (at < text.size() && text[at] == '{') {
        int depth = 0;
        for (std::size_t end = at; end < text.size(); ++end) {
            if (text[end] == '"') {
                for (++end; end < text.size() && text[end] != '"';) {
                    end += text[end] == '\\' ? 2 : 1;
                }
            } else if (text[end] == '{') {
                ++depth;
            } else if (text[end] == '}' && --depth == 0) {
                return std::pair(at, end + 1);
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Written> WrittenIn(const Palette &palette, std::string name, Sources &sources,
                                 std::map<std::string, Document> &texts)
{
    std::optional<Written> written;
    for (int depth = 0; depth < 32; ++depth) {
        const PaletteColour *colour = palette.Find(name);
        if (!colour) {
            return written;
        }
        const std::string where = colour->where.Text();
        const std::size_t colon = where.rfind(':');
        const bool lined = colon != std::string::npos && colon + 1 < where.size() &&
                           std::all_of(where.begin() + static_cast<long>(colon) + 1, where.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
        const std::string path = lined ? where.substr(0, colon) : where;
        auto found = texts.find(path);
        if (found == texts.end()) {
            std::optional<std::string> text = sources.Text(path);
            if (!text) {
                return written;
            }
            found = texts.emplace(path, Document(UriOfPath(path), std::move(*text))).first;
        }
        const Document &document = found->second;
        const std::string_view text = document.Text();
        std::optional<std::pair<std::size_t, std::size_t>> value;
        if (lined) {
            const int line = std::atoi(where.c_str() + colon + 1);
            const std::size_t start = document.Offset({line - 1, 0});
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end;
            const std::string_view own = text.substr(start, end - start);
            for (std::size_t at = own.find(colour->name); at != std::string_view::npos;
                 at = own.find(colour->name, at + 1)) {
                std::size_t after = at + colour->name.size();
                while (after < own.size() && IsWhiteSpace(own[after])) {
                    ++after;
                }
                if (after < own.size() && own[after] == ':') {
                    std::string_view rest = own.substr(after + 1);
                    rest = rest.substr(0, rest.find_first_of(";}"));
                    const bool isDefault = AsciiLower(rest).find("!default") != std::string::npos;
                    for (const char *bang : {"!default", "!important", "!global"}) {
                        if (const std::size_t cut = AsciiLower(rest).find(bang);
                            cut != std::string::npos) {
                            rest = rest.substr(0, cut);
                        }
                    }
                    rest = Trimmed(rest);
                    const std::size_t from =
                        start + static_cast<std::size_t>(rest.data() - own.data());
                    // A Sass variable set again on its line takes the later
                    // value, save a !default's.
                    if (!value || !isDefault) {
                        value = std::pair(from, from + rest.size());
                    }
                    if (colour->name.empty() || colour->name.front() != '$') {
                        break;
                    }
                }
            }
        } else if (const auto key = TokenKey(text, colour->name)) {
            for (const char *member : {"\"$value\"", "\"value\""}) {
                const std::size_t at = text.find(member, key->second);
                if (at != std::string_view::npos &&
                    (value = JsonValue(text, at + std::strlen(member)))) {
                    break;
                }
            }
        }
        if (!value || value->second <= value->first) {
            return written;
        }
        const std::string said(text.substr(value->first, value->second - value->first));
        written = Written{path, value->first, value->second,
                          document.Span(value->first, value->second), said};
        // A reference alone: on to where the colour it names is written.
        const std::string_view plain = Trimmed(said);
        if (const std::optional<PaletteReading::Var> var = PaletteReading::NextVar(plain, 0);
            var && var->start == 0 && var->end == plain.size()) {
            name = var->name;
        } else if (plain.size() > 2 && plain.front() == '{' && plain.back() == '}' &&
                   plain.find('"') == std::string_view::npos) {
            name = std::string(plain.substr(1, plain.size() - 2));
        } else if (plain.size() > 1 && plain.front() == '$' &&
                   CssNameEnd(plain, 1) == plain.size()) {
            name = std::string(plain);
        } else {
            return written;
        }
    }
    return written;
}

namespace {

RulesChecked CheckRulesFile(const std::string &rulesPath, std::string_view text,
                            const WorkspaceSettings &settings, Sources &sources)
{
    RulesChecked checked;
    checked.rulesPath = rulesPath;
    checked.rules = ReadRules(text, rulesPath);
    checked.palettePath = PaletteOfRules(rulesPath, text, settings);
    if (checked.palettePath.empty()) {
        checked.why = "no palette to check against: name one on the first line "
                      "(# palette: tokens.json) or in the workspace's settings";
        return checked;
    }
    std::string why;
    const std::optional<std::string> paletteText = sources.Text(checked.palettePath, &why);
    if (!paletteText) {
        checked.why = why.empty() ? checked.palettePath + " cannot be read" : why;
        return checked;
    }
    const Palette palette =
        ReadPalette(*paletteText, checked.palettePath, GamutMapping::Css, sources.Loader());
    if (!palette.error.empty()) {
        checked.why = palette.error;
        return checked;
    }
    std::vector<const Palette *> modes{&palette};
    for (const Palette &mode : palette.modes) {
        modes.push_back(&mode);
    }
    checked.named = !palette.modes.empty();
    checked.check =
        CheckRules(modes, checked.rules.rules, std::string(), GamutMapping::Css, Precision::Full);
    std::map<std::string, Document> texts;
    Sources again = sources.Again();
    for (const RuleResult &result : checked.check.results) {
        std::optional<Written> written;
        if (!result.holds) {
            for (const Palette *mode : modes) {
                if (ModeName(*mode) == result.mode) {
                    written = WrittenIn(*mode, result.rule.foreName, again, texts);
                }
            }
        }
        checked.foreWritten.push_back(std::move(written));
    }
    return checked;
}

} // namespace

std::optional<std::pair<std::size_t, std::size_t>> TokenKey(std::string_view text,
                                                            const std::string &name)
{
    std::size_t at = 0;
    std::size_t found = std::string::npos;
    std::size_t from = 0;
    while (from <= name.size()) {
        std::size_t dot = name.find('.', from);
        dot = dot == std::string::npos ? name.size() : dot;
        const std::string key = '"' + name.substr(from, dot - from) + '"';
        found = text.find(key, at);
        if (found == std::string::npos) {
            return std::nullopt;
        }
        at = found + key.size();
        from = dot + 1;
    }
    return std::pair(found, at);
}

DocumentKind KindOf(const Document &document)
{
    const std::string &path = document.Path().empty() ? document.Uri() : document.Path();
    if (RulesLike(path) || Trimmed(document.Text().substr(0, 200)).rfind("# palette:", 0) == 0) {
        return DocumentKind::Rules;
    }
    for (const char *end : {".css", ".scss", ".less"}) {
        if (PaletteReading::EndsWith(path, end)) {
            return DocumentKind::Stylesheet;
        }
    }
    if (PaletteReading::EndsWith(path, ".json")) {
        return DocumentKind::Tokens;
    }
    return DocumentKind::Other;
}

std::string PaletteOfRules(const std::string &rulesPath, std::string_view rulesText,
                           const WorkspaceSettings &settings)
{
    const std::string_view first = rulesText.substr(0, rulesText.find('\n'));
    const std::string_view said = Trimmed(first);
    constexpr std::string_view mark = "# palette:";
    if (said.substr(0, mark.size()) == mark) {
        const std::string_view named = Trimmed(said.substr(mark.size()));
        if (!named.empty()) {
            return PaletteReading::Beside(rulesPath, named);
        }
    }
    return Absolute(settings.palette, settings.root);
}

Analysis Analyse(const Document &document, const Documents &documents,
                 const WorkspaceSettings &settings)
{
    Analysis analysis;
    analysis.kind = KindOf(document);
    if (analysis.kind == DocumentKind::Other) {
        return analysis;
    }
    const std::string name = document.Path().empty() ? document.Uri() : document.Path();
    if (document.Text().size() > largestPaletteFile) {
        analysis.why = Printable(name) + " is larger than 64 MiB, more than the readers take";
        analysis.tooLarge = true;
        return analysis;
    }
    Sources sources(documents, analysis.reads);
    sources.Spend(document.Text().size());
    try {
        if (analysis.kind == DocumentKind::Stylesheet) {
            analysis.discovery =
                DiscoverPairs(document.Text(), name, GamutMapping::Css, sources.Loader());
            for (const FoundPair &found : analysis.discovery.pairs) {
                const DiscoveredPair pair = analysis.discovery.Pair(found);
                if (pair.file != name) {
                    continue; // an imported file's: its bytes are not this document's
                }
                analysis.judged.push_back(
                    Judged(pair, pair.mode.empty() ? "base" : pair.mode, false, Precision::Full));
            }
        } else if (analysis.kind == DocumentKind::Rules) {
            analysis.checks.push_back(CheckRulesFile(name, document.Text(), settings, sources));
        } else {
            // The rules files that name this one: those open, and the workspace's.
            std::set<std::string> seen;
            std::vector<std::pair<std::string, std::string>> candidates;
            for (const auto &[uri, open] : documents.All()) {
                if (&open != &document && KindOf(open) == DocumentKind::Rules) {
                    candidates.emplace_back(open.Path().empty() ? uri : open.Path(), open.Text());
                }
            }
            for (const std::string &rules : settings.rules) {
                const std::string path = Absolute(rules, settings.root);
                if (!documents.FindPath(path)) {
                    Sources own(documents, analysis.reads);
                    if (std::optional<std::string> text = own.Text(path)) {
                        candidates.emplace_back(path, std::move(*text));
                    }
                }
            }
            for (const auto &[path, text] : candidates) {
                analysis.reads.insert(path);
                if (PaletteOfRules(path, text, settings) == name && seen.insert(path).second) {
                    Sources own(documents, analysis.reads);
                    analysis.checks.push_back(CheckRulesFile(path, text, settings, own));
                }
            }
        }
    } catch (const std::bad_alloc &) {
        analysis.why = Printable(name) + " needs more memory than there is";
    } catch (const std::exception &error) {
        analysis.why = Printable(name) + ": " + error.what();
    }
    if (!sources.TooLarge().empty()) {
        analysis.why =
            "with what it imports (" + Printable(sources.TooLarge()) + ") it is larger than 64 MiB";
        analysis.tooLarge = true;
    }
    analysis.reads.erase(name);
    return analysis;
}

} // namespace Lsp
