#pragma once

// What the server knows of an open document, worked out by the readers the
// command line uses: a stylesheet's discovered pairs judged in each mode, a
// rules file's rules checked against its palette, a token file's colours
// checked by the rules files that name it; with every file it read, so that
// a change there works it out again. Plain C++, no Qt.

#include "Documents.h"

#include "Check.h"
#include "Discovery.h"
#include "Output.h"
#include "PaletteFile.h"
#include "Rules.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Lsp {

// The workspace's settings, from initializationOptions or
// workspace/didChangeConfiguration: its folder, the palette of a rules file
// that names none on its first line, and rules files that check token files
// without being open.
struct WorkspaceSettings {
    std::string root;
    std::string palette;
    std::vector<std::string> rules;
};

// Files as the editor has them: an open document's text, else the disk's,
// all within one budget of the readers' size cap; every path read noted.
class Sources {
public:
    Sources(const Documents &documents, std::set<std::string> &reads)
        : documents_(documents), reads_(reads)
    {
    }

    // why, where given, says why there is none.
    std::optional<std::string> Text(const std::string &path, std::string *why = nullptr);
    // Text, for the readers' imports.
    PaletteLoader Loader();
    // The path that was over the budget, if one was.
    const std::string &TooLarge() const { return tooLarge_; }
    // The same files with a budget of their own, for reading them again.
    Sources Again() const { return Sources(documents_, reads_); }
    void Spend(std::size_t bytes);

private:
    const Documents &documents_;
    std::set<std::string> &reads_;
    std::uintmax_t budget_ = largestPaletteFile;
    std::string tooLarge_;
};

enum class DocumentKind { Stylesheet, Rules, Tokens, Other };

DocumentKind KindOf(const Document &document);

// Where a colour is written: a value in a file, as bytes and as the
// protocol's range, and its text.
struct Written {
    std::string path;
    std::size_t start = 0;
    std::size_t end = 0;
    Range range;
    std::string text;
};

// Where a palette's colour of this name is written, following a value that
// is only a reference (var(--x), $x, {a.b}) to where that one is; each file
// read is kept in texts.
std::optional<Written> WrittenIn(const Palette &palette, std::string name, Sources &sources,
                                 std::map<std::string, Document> &texts);

// A rules file checked against its palette.
struct RulesChecked {
    std::string rulesPath;
    std::string palettePath;
    Rules rules;
    CheckResult check;
    bool named = false; // the palette has modes
    std::string why;    // the palette cannot be read, or names none
    // For each result, where its fore colour is written in the palette (or
    // what the palette imports), through the references it goes by.
    std::vector<std::optional<Written>> foreWritten;
};

struct Analysis {
    DocumentKind kind = DocumentKind::Other;
    std::string why;       // the document cannot be worked out at all
    bool tooLarge = false; // refused for its size
    // A stylesheet's.
    Discovery discovery;
    std::vector<DiscoveredResult> judged; // each pair in its mode
    // A rules file's own check; for a token file, each rules file naming it.
    std::vector<RulesChecked> checks;
    std::set<std::string> reads; // the paths read besides the document
};

Analysis Analyse(const Document &document, const Documents &documents,
                 const WorkspaceSettings &settings);

// The bytes of a design token's key in JSON text, by its name
// ("color.text.muted": each part's key after the one before).
std::optional<std::pair<std::size_t, std::size_t>> TokenKey(std::string_view text,
                                                            const std::string &name);

// The palette a rules file's first line names ("# palette: tokens.json",
// beside the rules file), else the workspace's; "" for none.
std::string PaletteOfRules(const std::string &rulesPath, std::string_view rulesText,
                           const WorkspaceSettings &settings);

} // namespace Lsp
