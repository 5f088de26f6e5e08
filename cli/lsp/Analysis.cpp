#include "Analysis.h"

#include "Entries.h"
#include "PaletteFile.h"
#include "Text.h"

#include <exception>
#include <new>

namespace Lsp {

namespace {

// Files as the editor has them: an open document's text, else the disk's,
// all within one budget of the readers' size cap; every path read noted.
class Sources {
public:
    Sources(const Documents &documents, std::set<std::string> &reads)
        : documents_(documents), reads_(reads)
    {
    }

    std::optional<std::string> Text(const std::string &path, std::string *why = nullptr)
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

    PaletteLoader Loader()
    {
        return [this](const std::string &path) { return Text(path); };
    }

    const std::string &TooLarge() const { return tooLarge_; }
    void Spend(std::size_t bytes) { budget_ -= std::min<std::uintmax_t>(budget_, bytes); }

private:
    const Documents &documents_;
    std::set<std::string> &reads_;
    std::uintmax_t budget_ = largestPaletteFile;
    std::string tooLarge_;
};

bool RulesLike(const std::string &path)
{
    return PaletteReading::EndsWith(path, ".rules");
}

std::string Absolute(const std::string &path, const std::string &folder)
{
    return path.empty() || path.front() == '/' ? path : PaletteReading::Beside(folder + "/x", path);
}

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
        CheckRules(modes, checked.rules.rules, std::nullopt, GamutMapping::Css, Precision::Full);
    return checked;
}

} // namespace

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
            for (const DiscoveredPair &pair : analysis.discovery.pairs) {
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
