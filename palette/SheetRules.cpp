/*
 * Reads a stylesheet, and the files it imports, into one flat list of rules in reading order,
 * their selectors and declarations held in shared arrays. Block walks a text statement by
 * statement: SkipTo finds where a statement ends, Declare takes a property and its value, a nested
 * brace runs Block again with the selectors joined, and its flush turns what has gathered into a
 * rule. Import swaps the reader's text, file and layer for the named file's, runs Block on it and
 * puts them back, so imported rules land where the import stands. Until reading ends, rules carry
 * layer ids and index ranges; Read then turns these into layer places and pointers, since arrays
 * may still grow and layers may still be named.
 */
#include "SheetRules.h"

#include "CascadeLayers.h"
#include "CssImport.h"
#include "CssTokens.h"
#include "Entries.h"
#include "Text.h"

#include <algorithm>

namespace PairDiscovery {

namespace {

// Past this many, flush makes no more rules, but the text is still read to its end.
constexpr std::size_t maxRules = 200000;
// The sheet itself counts as one. File numbers are kept in 16 bits, so this must stay below
// 65,536.
constexpr std::size_t maxFiles = 1024;  // a sheet and what it imports
constexpr std::size_t maxSkipped = 100; // imports said not read

// The sheet read into rules: nesting flattened, at-rules that hold no
// style for the screen passed over.
class SheetReader {
public:
    // The reader keeps a view of the text and a reference to the loader, so both must outlive it.
    SheetReader(std::string_view text, bool sass, const std::string &file,
                const PaletteLoader &load)
        : text_(text), sass_(sass), load_(load)
    {
        Open(file);
    }

    // To be called once: it moves the reader's arrays out into the result.
    SheetRules Read()
    {
        CssTokenizer tokens(text_);
        Block(tokens, {}, "", 0);
        files_.shrink_to_fit();
        // Asked for after Block, since a layer named late in the sheet, or in an import, takes
        // part in the order too.
        const std::vector<int> places = layers_.Places();
        // Shrinking may move an array to new memory, so it comes before any pointer into
        // selectors_ or declarations_ is taken below.
        rules_.shrink_to_fit();
        selectors_.shrink_to_fit();
        declarations_.shrink_to_fit();
        for (std::size_t r = 0; r < rules_.size(); ++r) {
            Rule &rule = rules_[r];
            rule.layer = CascadeLayers::PlaceOf(places, rule.layer);
            // Ranges are first and one past the last: {3, 5} is the selectors at 3 and 4.
            const auto &[selectors, declarations] = extents_[r];
            rule.selectors = {selectors_.data() + selectors.first,
                              selectors_.data() + selectors.second};
            rule.declarations = {declarations_.data() + declarations.first,
                                 declarations_.data() + declarations.second};
        }
        // Moving a vector hands over its buffer and moving a deque its blocks, so pointers and
        // views into them still hold in the result. Copying instead would leave them pointing into
        // the reader.
        return {std::move(rules_),  std::move(selectors_), std::move(declarations_),
                std::move(owned_),  std::move(files_),     std::move(lineStarts_),
                std::move(skipped_)};
    }

private:
    // text_ as the file read now, its lines counted.
    void Open(const std::string &file)
    {
        // The number is taken before the push, so it is the new file's index in files_ and, as
        // both grow together here, in lineStarts_.
        file_ = static_cast<std::uint16_t>(files_.size());
        files_.push_back(file);
        // Offsets at which lines begin, in rising order: "a\nbc\n" gives 0, 2, 5.
        std::vector<std::uint32_t> &starts = lineStarts_.emplace_back(1, 0);
        for (std::size_t at = text_.find('\n'); at != std::string_view::npos;
             at = text_.find('\n', at + 1)) {
            starts.push_back(static_cast<std::uint32_t>(at + 1));
        }
        // Whoever opens an imported file pops this again when it has been read; the sheet's own
        // entry stays at the bottom.
        chain_.push_back(file_);
        ruled_ = false;
    }

    // The line of the statement from at, past white space and comments.
    std::string Where(std::size_t at) const
    {
        CssTokenizer tokens(text_, at);
        for (CssToken token = tokens.Next(); token.kind != CssToken::End; token = tokens.Next()) {
            if (token.kind != CssToken::WhiteSpace && token.kind != CssToken::Comment) {
                at = token.start;
                break;
            }
        }
        const std::vector<std::uint32_t> &starts = lineStarts_[file_];
        const auto line = std::upper_bound(starts.begin(), starts.end(), at);
        return files_[file_] + ":" + std::to_string(line - starts.begin());
    }

    // An import not read; past 100 of them, only the last is said, lest a
    // sheet of a million bad imports hold a million reasons.
    void Skip(std::size_t at, const std::string &name, std::string why, bool unreadable)
    {
        // Where reads text_ and file_, so this must run while the importing file is still the
        // current one.
        SkippedImport skipped{Where(at), name, std::move(why), unreadable, {}};
        if (skipped_.size() < maxSkipped) {
            skipped_.push_back(std::move(skipped));
            return;
        }
        // The entry about to be replaced may have been unreadable; that is carried over, or it
        // would be lost with the entry.
        unreadable = unreadable || skipped_.back().unreadable;
        skipped_.back() = std::move(skipped);
        // The reason was just replaced by a fresh one, so the suffix is not added twice.
        skipped_.back().why += " (and more imports not read before it)";
        skipped_.back().unreadable = unreadable;
    }

    // "@import url(x.css) layer(base) (prefers-color-scheme: dark)", or
    // Sass's "@use 'tokens'": each file read where it is named, in the
    // layer and under the scheme's query its import puts it in. A file is
    // never read again within itself; one that cannot be read is said.
    void Import(const std::string &said, std::size_t at, std::string_view media)
    {
        using namespace PaletteReading;
        const std::string lower = AsciiLower(said);
        const bool css = lower.rfind("@import", 0) == 0;
        // With no loader, imports are passed over and nothing is said of them. @use and @forward
        // count in Sass alone.
        if (!load_ || (!css && !(sass_ && (lower.rfind("@use", 0) == 0 ||
                                           lower.rfind("@forward", 0) == 0)))) {
            return;
        }
        // Good until the loop that reads the files: Open adds to files_ there, which may move its
        // strings and leave this reference dangling.
        const std::string &file = files_[file_];
        std::vector<std::pair<CssImport, std::vector<std::string>>> named;
        if (const std::optional<CssImport> import = ReadCssImport(said)) {
            named.push_back({*import, {Beside(file, import->name)}});
        } else {
            // "@import 'a'": CSS's one file; Sass's list of them, its partials.
            CssTokenizer tokens(said);
            for (CssToken token = tokens.Next(); token.kind != CssToken::End;
                 token = tokens.Next()) {
                // A string must close with the quote it opened with. The length test comes first,
                // as a lone quote would otherwise match itself.
                if (token.kind == CssToken::String && token.end - token.start >= 2 &&
                    said[token.end - 1] == said[token.start]) {
                    CssImport import;
                    import.name = std::string(token.text);
                    // Sass may find a name under several paths, so all its candidates are kept, in
                    // the order they are to be tried; a name ending in .css, or a plain CSS sheet,
                    // has just one.
                    named.push_back(
                        {import, !sass_ || EndsWith(import.name, ".css")
                                     ? std::vector<std::string>{Beside(file, import.name)}
                                     : ImportCandidates(file, import.name)});
                    if (!sass_) {
                        break;
                    }
                }
            }
        }
        // A rule block counts as soon as it has a selector that parses, even with no declarations
        // in it. Sass sheets are let through, and so are @use and @forward.
        if (css && !sass_ && ruled_) {
            for (const auto &[import, paths] : named) {
                Skip(at, import.name,
                     "not read: imported after the sheet's rules, where browsers ignore @import",
                     false);
            }
            return;
        }
        for (const auto &[import, paths] : named) {
            const std::string lowerMedia = AsciiLower(import.media);
            if (import.name.empty() || import.name.rfind("sass:", 0) == 0 ||
                import.name.find("://") != std::string::npos ||
                import.name.rfind("data:", 0) == 0 ||
                lowerMedia.find("print") != std::string::npos ||
                lowerMedia.find("forced-colors") != std::string::npos ||
                lowerMedia.find("prefers-contrast") != std::string::npos) {
                continue; // Sass's own modules, what lies elsewhere, what no screen shows
            }
            std::optional<std::string> text;
            std::string path;
            bool said = false; // why it is not read
            for (const std::string &candidate : paths) {
                // Looks through the files now open, not all those read so far: two sheets side by
                // side may both import tokens.css, and it is read for each, in its own place. For
                // a.css and b.css importing each other the reason reads "a.css imports b.css
                // imports a.css".
                const auto cycle = std::find_if(chain_.begin(), chain_.end(), [&](std::uint16_t f) {
                    return files_[f] == candidate;
                });
                if (cycle != chain_.end()) {
                    std::string round;
                    for (auto f = cycle; f != chain_.end(); ++f) {
                        round += files_[*f] + " imports ";
                    }
                    Skip(at, import.name, "not read again: an import cycle, " + round + candidate,
                         false);
                    said = true;
                    break;
                }
                // Tested after the cycle, so that a loop is named as one rather than as too deep.
                // The sheet itself is in chain_, so it and fifteen files nested below it may be
                // open at once.
                if (chain_.size() >= 16 || files_.size() >= maxFiles) {
                    Skip(at, import.name,
                         chain_.size() >= 16 ? "not read: imports more than 16 deep"
                                             : "not read: more than 1,024 files imported",
                         true);
                    said = true;
                    break;
                }
                // The first candidate that loads is taken and the rest are not asked for.
                if ((text = load_(candidate))) {
                    path = candidate;
                    break;
                }
            }
            if (!text) {
                // A cycle or a limit has given its own reason already; a second one here would
                // report the same import twice.
                if (!said) {
                    Skip(at, import.name,
                         "cannot be read: no plain file of that name beside the sheet", true);
                    // Whether Skip added an entry or replaced the last, the one for this import is
                    // at the back.
                    skipped_.back().tried = paths;
                }
                continue;
            }
            // What belongs to the outer file is set aside, since Block below changes it; its next
            // statement needs its own text, file number and layer again.
            const std::string_view outerText = text_;
            const std::uint16_t outerFile = file_;
            const bool outerRuled = ruled_;
            const std::size_t outerComments = comments_;
            const int outerLayer = layer_;
            if (import.layered) {
                // The layer is made under the importing file's current one: base imported inside
                // theme is a layer within theme, not the top-level base.
                layer_ = import.layer.empty() ? layers_.Anonymous(layer_)
                                              : layers_.Named(layer_, import.layer);
            }
            // The scheme's query is handed down as text for the rules to carry. Any other media
            // condition is left off, and the outer media goes on unchanged.
            std::string_view inner = media;
            if (!EveryScreen(import.media) &&
                lowerMedia.find("prefers-color-scheme") != std::string::npos) {
                inner = owned_.emplace_back("@media " + Collapsed(import.media));
            }
            // The loaded text goes into owned_ before text_ views it, because views of it outlive
            // this call. Offsets count from after any byte order mark.
            text_ = WithoutByteOrderMark(owned_.emplace_back(std::move(*text)));
            Open(path);
            CssTokenizer tokens(text_);
            // No parents and depth 0: the file starts as a sheet of its own, so its imports are
            // followed in turn.
            Block(tokens, {}, inner, 0);
            chain_.pop_back();
            text_ = outerText;
            file_ = outerFile;
            ruled_ = outerRuled;
            comments_ = outerComments;
            layer_ = outerLayer;
        }
    }

    // Tokens to the end of a statement: its text, and what ended it.
    CssToken SkipTo(CssTokenizer &tokens, bool stopAtSemicolon)
    {
        // Counts open parentheses and square brackets, so that a semicolon or brace inside them,
        // as in f(a;b), does not end the statement.
        int depth = 0;
        for (CssToken token = tokens.Next();; token = tokens.Next()) {
            if (token.kind == CssToken::End) {
                return token;
            }
            if (token.kind == CssToken::Delim && token.text == "/" && sass_ &&
                token.end < text_.size() && text_[token.end] == '/' &&
                (token.start == 0 || text_[token.start - 1] != ':')) {
                tokens.MoveTo(std::min(text_.find('\n', token.end), text_.size()));
                // Counting it tells Block that the statement's text must be rebuilt by Plain.
                ++comments_;
                continue;
            }
            if (token.kind == CssToken::Comment) {
                ++comments_;
            } else if (token.kind == CssToken::OpenParen || token.kind == CssToken::Function ||
                       token.kind == CssToken::OpenSquare) {
                ++depth;
            } else if (token.kind == CssToken::CloseParen || token.kind == CssToken::CloseSquare) {
                // A stray closing bracket must not take the count below zero, or no later brace or
                // semicolon would be seen at depth 0.
                depth = std::max(0, depth - 1);
            } else if (depth == 0 &&
                       (token.kind == CssToken::OpenCurly || token.kind == CssToken::CloseCurly ||
                        (stopAtSemicolon && token.kind == CssToken::Semicolon))) {
                return token;
            } else if (token.kind == CssToken::Delim && token.text == "#" &&
                       tokens.Peek().kind == CssToken::OpenCurly) {
                // Sass's #{…} interpolation opens no block.
                tokens.Next();
                // Takes the closing brace as well, which would otherwise end the block around it.
                SkipTo(tokens, false);
            }
        }
    }

    // Text without comments, collapsed.
    std::string Plain(std::size_t from, std::size_t to) const
    {
        std::string out;
        // Cut at the end but not at the start, so that token offsets are still offsets in text_.
        CssTokenizer tokens(text_.substr(0, to), from);
        for (CssToken token = tokens.Next(); token.kind != CssToken::End; token = tokens.Next()) {
            if (token.kind == CssToken::Comment) {
                out += ' ';
            } else if (token.kind == CssToken::Delim && token.text == "/" && sass_ &&
                       token.end < to && text_[token.end] == '/' &&
                       (token.start == 0 || text_[token.start - 1] != ':')) {
                // Stops before the newline, which is then copied and keeps the lines apart.
                tokens.MoveTo(std::min(text_.find('\n', token.end), to));
            } else {
                out.append(text_.substr(token.start, token.end - token.start));
            }
        }
        return Collapsed(out);
    }

    // To be called with the opening brace already taken, hence the count of 1. With semicolons
    // passed over, SkipTo returns a brace or the end, so what does not open a block closes one. A
    // block never closed ends with the text.
    void SkipBlock(CssTokenizer &tokens)
    {
        int depth = 1;
        while (depth > 0) {
            const CssToken token = SkipTo(tokens, false);
            if (token.kind == CssToken::End) {
                return;
            }
            depth += token.kind == CssToken::OpenCurly ? 1 : -1;
        }
    }

    // The text's own bytes where they are what is said, else a copy kept.
    std::string_view Kept(std::string_view said, std::size_t at)
    {
        // "COLOR" is looked up as "color", does not match the text's bytes and is kept as a copy;
        // "color" is viewed in place. Either way the view lasts as long as the sheet's text or
        // owned_.
        if (text_.substr(at, said.size()) == said) {
            return text_.substr(at, said.size());
        }
        return owned_.emplace_back(said);
    }

    // Reads statements up to the brace that closes this block, or the end of the text; the opening
    // brace must be taken already. The parents are the full selectors its declarations apply to,
    // empty at the top level, where declarations make no rule.
    void Block(CssTokenizer &tokens, const std::vector<std::string> &parents,
               std::string_view media, int depth)
    {
        struct {
            std::vector<Selector> selectors;
            std::vector<Declaration> declarations;
        } own;
        for (const std::string &parent : parents) {
            std::vector<std::pair<std::string, int>> alone;
            ExpandIs(parent, 0, alone);
            for (const auto &[text, adjust] : alone) {
                // A selector that does not parse is dropped and the others stand. If none is left,
                // the block's own declarations make no rule.
                if (std::optional<Selector> selector = ParseSelector(text, adjust)) {
                    own.selectors.push_back(std::move(*selector));
                }
            }
        }
        const auto flush = [&] {
            ruled_ = ruled_ || !own.selectors.empty();
            if (!own.declarations.empty() && !own.selectors.empty() && rules_.size() < maxRules) {
                Rule made;
                made.media = media;
                // Read before the push, so it is the rule's own index and rises in reading order
                // across imported files.
                made.order = static_cast<std::uint32_t>(rules_.size());
                made.layer = layer_;
                rules_.push_back(made);
                // Where its selectors and declarations lie, once they lie still.
                extents_.push_back(
                    {{selectors_.size(), selectors_.size() + own.selectors.size()},
                     {declarations_.size(), declarations_.size() + own.declarations.size()}});
                selectors_.insert(selectors_.end(), own.selectors.begin(), own.selectors.end());
                declarations_.insert(declarations_.end(), own.declarations.begin(),
                                     own.declarations.end());
            }
            // The selectors stay for what follows: "a{color:red; b{top:0} left:0}" makes three
            // rules, a, then a b, then a again, each at its place in the order.
            own.declarations.clear();
        };
        while (true) {
            const std::size_t start = tokens.At();
            const std::size_t comments = comments_;
            const CssToken end = SkipTo(tokens, true);
            // Text with no comment in it is its tokens' text already.
            const bool plain = comments == comments_;
            const std::string said =
                plain ? Collapsed(text_.substr(start, end.start - start)) : Plain(start, end.start);
            if (end.kind == CssToken::OpenCurly) {
                // Bounds the recursion on deeply nested text; such a block is passed over whole,
                // and reading goes on after it.
                if (depth >= 32) {
                    SkipBlock(tokens);
                    continue;
                }
                const std::string lower = AsciiLower(said);
                if (!said.empty() && said.front() == '@') {
                    const bool styles =
                        lower.rfind("@media", 0) == 0 || lower.rfind("@supports", 0) == 0 ||
                        lower.rfind("@layer", 0) == 0 || lower.rfind("@container", 0) == 0 ||
                        lower.rfind("@scope", 0) == 0;
                    const bool notScreen = lower.find("print") != std::string::npos ||
                                           lower.find("forced-colors") != std::string::npos ||
                                           lower.find("prefers-contrast") != std::string::npos;
                    if (!styles || notScreen) {
                        SkipBlock(tokens);
                        continue;
                    }
                    // Declarations written before the nested block become a rule first, so that
                    // they come ahead of it in the order.
                    flush();
                    const bool scheme = lower.find("prefers-color-scheme") != std::string::npos;
                    // A layer lasts to the end of its block, and layers named inside it are made
                    // under it.
                    const int outer = layer_;
                    if (lower.rfind("@layer", 0) == 0) {
                        layer_ = layers_.Named(layer_, std::string_view(said).substr(6));
                    }
                    // The parents pass through unchanged, so in ".card{@media (…){color:red}}" the
                    // colour is .card's. A query on the colour scheme is copied to owned_ and
                    // replaces the media handed down; other conditions leave it as it was.
                    Block(tokens, parents,
                          scheme ? std::string_view(owned_.emplace_back(said)) : media, depth + 1);
                    layer_ = outer;
                    continue;
                }
                flush();
                // With ".btn" as parent, "&:hover" becomes ".btn:hover" and "b" becomes ".btn b".
                Block(tokens, Nested(parents, said), media, depth + 1);
                continue;
            }
            // Imports count at the top level alone. The end of the text closes one as a semicolon
            // does.
            if (depth == 0 && !said.empty() && said.front() == '@' &&
                end.kind != CssToken::CloseCurly) {
                Import(said, start, media);
            }
            if (!said.empty() && said.front() == '@' && AsciiLower(said).rfind("@layer", 0) == 0) {
                // "@layer base, components;": the layers' order, named ahead.
                for (const std::string &name : SplitList(std::string_view(said).substr(6))) {
                    layers_.Named(layer_, name);
                }
            } else if (!said.empty()) {
                Declare(said, start, end.start, plain, own.declarations);
            }
            // Comes after Declare, so a last declaration without a semicolon is still in the rule.
            if (end.kind == CssToken::CloseCurly || end.kind == CssToken::End) {
                flush();
                return;
            }
        }
    }

    // "color: red !important": a property, lower case, and its value.
    void Declare(const std::string &said, std::size_t start, std::size_t stop, bool plain,
                 std::vector<Declaration> &declarations)
    {
        // The first colon parts property from value; later ones, as in "url(a:b)", belong to the
        // value.
        const std::size_t colon = said.find(':');
        // Text without a colon, Sass's variables and statements such as @import and @charset,
        // which Block also passes in, are no declarations.
        if (colon == std::string::npos || colon == 0 || said.front() == '$' ||
            said.front() == '@') {
            return;
        }
        Declaration declaration;
        std::string property(Trimmed(std::string_view(said).substr(0, colon)));
        // Custom properties are case-sensitive in CSS, so --Gap keeps its case while COLOR becomes
        // color.
        if (property.rfind("--", 0) != 0 &&
            std::any_of(property.begin(), property.end(),
                        [](char c) { return c >= 'A' && c <= 'Z'; })) {
            property = AsciiLower(property);
        }
        std::string value(Trimmed(std::string_view(said).substr(colon + 1)));
        declaration.important = TakeImportant(value);
        // Where the property's first character lies. The statement's start may be white space or a
        // comment before it.
        std::size_t first = start;
        if (plain) {
            while (first < text_.size() && IsWhiteSpace(text_[first])) {
                ++first;
            }
        } else {
            CssTokenizer tokens(text_, start);
            CssToken token = tokens.Next();
            while (token.kind == CssToken::WhiteSpace || token.kind == CssToken::Comment) {
                token = tokens.Next();
            }
            first = token.start;
        }
        declaration.start = static_cast<std::uint32_t>(first);
        declaration.file = file_;
        declaration.property = Kept(property, first);
        const std::size_t colonAt = text_.find(':', first);
        // An escape in the name may stand before a colon that is part of it. The branch by tokens
        // below then finds the real one, as it waits for a Colon token.
        const bool escaped =
            text_.substr(first, colonAt - first).find('\\') != std::string_view::npos;
        if (plain && colonAt < stop && !escaped) {
            // No comment in it: the value is what lies after the colon, less
            // its white space and any !important.
            std::size_t from = colonAt + 1;
            std::size_t to = stop;
            if (declaration.important) {
                // The last ! before the end is the one of !important. In "color: red !important"
                // from offset 0, it is at 11; trimming white space at both ends leaves 7 to 10,
                // which is "red".
                to = text_.rfind('!', to - 1);
            }
            while (from < to && IsWhiteSpace(text_[from])) {
                ++from;
            }
            while (to > from && IsWhiteSpace(text_[to - 1])) {
                --to;
            }
            declaration.valueStart = static_cast<std::uint32_t>(from);
            declaration.valueEnd = static_cast<std::uint32_t>(to);
        } else {
            CssTokenizer written(text_.substr(0, stop), first);
            bool past = false; // the colon
            for (CssToken token = written.Next(); token.kind != CssToken::End;
                 token = written.Next()) {
                if (!past || token.kind == CssToken::WhiteSpace ||
                    token.kind == CssToken::Comment) {
                    past = past || token.kind == CssToken::Colon;
                    continue;
                }
                if (token.kind == CssToken::Delim && token.text == "!") {
                    break;
                }
                // An end of 0 means no token of the value has been met yet; a real one lies past
                // the colon and cannot be 0.
                declaration.valueStart = declaration.valueEnd == 0
                                             ? static_cast<std::uint32_t>(token.start)
                                             : declaration.valueStart;
                declaration.valueEnd = static_cast<std::uint32_t>(token.end);
            }
        }
        if (declaration.valueEnd == 0 || declaration.valueStart == declaration.valueEnd) {
            declaration.valueStart = declaration.valueEnd = declaration.start; // no value written
        }
        declaration.value = Kept(value, declaration.valueStart);
        declarations.push_back(declaration);
    }

    std::string_view text_; // the file read now
    bool sass_;
    const PaletteLoader &load_;
    std::uint16_t file_ = 0;
    // Indexed by file_, as is lineStarts_.
    std::vector<std::string> files_;
    std::vector<std::vector<std::uint32_t>> lineStarts_;
    // A stack, with the current file last.
    std::vector<std::uint16_t> chain_; // the file read now, and those that import it
    bool ruled_ = false;               // the file read now has had a rule of its own
    std::vector<SkippedImport> skipped_;
    // Block compares it before and after a statement to learn whether a comment lay within.
    std::size_t comments_ = 0; // comments passed over so far
    std::vector<Rule> rules_;
    std::vector<Selector> selectors_;
    std::vector<Declaration> declarations_;
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>>>
        extents_; // each rule's selectors' and declarations', first and end
    // A deque, since adding at its end leaves earlier strings where they are. In a vector they
    // could move, and text_ and the views from Kept would dangle.
    std::deque<std::string> owned_;
    CascadeLayers layers_;
    int layer_ = CascadeLayers::none; // an id of layers_ while reading
};

} // namespace

// Views made by Kept may point into the text given here, so it should live as long as the result
// is used. An empty loader reads the sheet alone.
SheetRules ReadRules(std::string_view text, bool sass, const std::string &file,
                     const PaletteLoader &load)
{
    return SheetReader(text, sass, file, load).Read();
}

} // namespace PairDiscovery
