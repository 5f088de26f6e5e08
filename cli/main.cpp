// tintora-cli: the window's colour maths for scripts and build pipelines.
// Results on standard output; every error on standard error, naming the
// argument or file:line, with exit status 2; status 1 for a clear no (a pair
// that fails what it must meet, a colour out of reach, a failing rule).

#include "Composite.h"
#include "Contrast.h"
#include "CssColour.h"
#include "Oklab.h"
#include "Palette.h"
#include "PaletteFile.h"
#include "PaletteGrid.h"
#include "Rules.h"
#include "Text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// An error of the user's: said on standard error, status 2.
struct Failure {
    std::string why;
};

const char *const usage = "Usage: tintora-cli COMMAND [ARGUMENTS]\n";
const char *const help =
    "Contrast of text and background colours, for scripts and build pipelines.\n"
    "\n"
    "Commands:\n"
    "  contrast FORE BACK   the ratio of a pair and the levels it meets\n"
    "  readable FORE BACK   the nearest colour that reaches a level\n"
    "  palette FILE         the ratio of every pair of a palette's colours\n"
    "  check FILE --pairs RULES   whether every rule of a rules file holds\n"
    "\n"
    "Every command takes --gamut clip and --8bit (contrast --help tells what they do).\n"
    "tintora-cli COMMAND --help tells more. Exit status: 0 yes, 1 no, 2 an error.\n";

const char *const contrastHelp =
    "Usage: tintora-cli contrast FORE BACK [--require LEVEL] [--page COLOUR] [--json]\n"
    "\n"
    "The contrast ratio of FORE text on BACK, and the levels it meets: AA and AAA\n"
    "for normal and large text, and 3:1 for non-text. Colours are CSS colours,\n"
    "with alpha too (#rrggbbaa, rgb(0 0 0 / 50%), oklch(70% 0.1 200 / 0.5),\n"
    "color(display-p3 1 0 0), transparent ...); one outside sRGB is mapped into\n"
    "it as CSS Color 4 maps it. A fore colour with alpha is drawn over the back\n"
    "colour; a back colour with alpha over --page, or else over white and over\n"
    "black, and the lower ratio holds.\n"
    "\n"
    "  --require LEVEL  exit with 1 when the pair fails LEVEL: AA, AAA, AA-large,\n"
    "                   AAA-large, non-text, or a ratio such as 4.5 or 4.5:1\n"
    "  --page COLOUR    what a transparent back colour is drawn over\n"
    "  --gamut clip     clip a colour outside sRGB, as browsers draw it today,\n"
    "                   instead of mapping it as CSS Color 4 does\n"
    "  --8bit           measure the 8-bit colours a screen shows (blends rounded\n"
    "                   to whole channels), not the colours at full precision\n"
    "  --json           one JSON object instead of text\n";

const char *const readableHelp =
    "Usage: tintora-cli readable FORE BACK [--target LEVEL] [--move fore|back]\n"
    "                           [--page COLOUR] [--json]\n"
    "\n"
    "The colour nearest to the moving one (FORE unless --move back) that reaches\n"
    "LEVEL (AA unless --target) against the other, moving only its OKLCH\n"
    "lightness and keeping its alpha, and its ratio. The pair is measured as\n"
    "contrast measures it: a back colour with alpha on --page, or on white and\n"
    "on black alike. Exit status 1 when no such colour exists.\n";

const char *const paletteHelp =
    "Usage: tintora-cli palette FILE [--format table|json|csv|markdown]\n"
    "                           [--mode NAME]... [--page COLOUR]\n"
    "\n"
    "The contrast of every ordered pair of FILE's colours, fore by back, each\n"
    "with the best level it meets. FILE: CSS custom properties or Sass\n"
    "variables, design tokens in JSON (W3C or Style Dictionary), a GIMP palette\n"
    "(.gpl) or a plain list, one colour a line with a name after it. Entries that\n"
    "look like colours but cannot be read are said on standard error, one line\n"
    "each; those plainly something else (sizes, fonts, tokens of other types)\n"
    "are counted there in one line, and --verbose lists them too.\n"
    "\n"
    "A stylesheet's modes: each block that sets the base's names again (.dark,\n"
    "[data-theme=dark], @media (prefers-color-scheme: dark)) is a mode, with the\n"
    "base beneath it; so are themes written as classes side by side, where they\n"
    "set mostly the same names. Every mode is written, the base first, unless --mode\n"
    "names some (by the whole name, or a part only one mode's name holds).\n"
    "\n"
    "  --page COLOUR  what a transparent back colour is drawn over; else it is\n"
    "                 drawn over white and over black, and the lower ratio holds\n";

const char *const checkHelp =
    "Usage: tintora-cli check FILE --pairs RULES [--mode NAME]... [--page COLOUR]\n"
    "                         [--format text|json|github|junit]\n"
    "\n"
    "Checks each rule of RULES against the colours of FILE (a palette, as for\n"
    "palette), in each of its modes (or those --mode names). A rule is a line\n"
    "\"FORE on BACK: LEVEL\" or \"FORE on BACK over PAGE: LEVEL\"; FORE, BACK and\n"
    "PAGE are names from FILE or CSS colours; a # followed by a space, or alone,\n"
    "starts a comment. A translucent BACK lies on the rule's PAGE, else on\n"
    "--page, else on white and on black, the lower ratio holding. Exit status 0\n"
    "when every rule holds; else 1, with each failing pair, its ratio and the\n"
    "nearest fore colour that passes on every page it is judged on.\n"
    "\n"
    "  --format github  each failing rule as a GitHub Actions error annotation\n"
    "                   on its line of RULES\n"
    "  --format junit   JUnit XML: a test case for each rule in each mode\n"
    "  --format json    one JSON object (--json says the same)\n";

// The shortest text that reads back as the number: 7, 4.5.
std::string Number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// How a colour outside sRGB is brought into it: --gamut css (the default) or clip.
GamutMapping gamut = GamutMapping::Css;
// How pairs are measured: at full precision, or as an 8-bit screen shows them (--8bit).
Precision precision = Precision::Full;
// Whether every entry passed over is listed (--verbose), or those plainly no colour counted.
bool verbose = false;

CssColour ColourArgument(const std::string &text, const char *what)
{
    const CssColour colour = ReadCssColour(text, gamut);
    if (!colour.ok) {
        throw Failure{std::string(what) + " '" + text + "': " + colour.why};
    }
    return colour;
}

double LevelArgument(const std::string &text, const char *option)
{
    const std::optional<double> ratio = RatioNeeded(text);
    if (!ratio) {
        throw Failure{std::string(option) + " '" + text +
                      "': not a level (AA, AAA, AA-large, AAA-large, non-text, or a ratio "
                      "from 1 to 21)"};
    }
    return *ratio;
}

// A plain file, as the palette opener reads one.
std::string ReadFile(const std::string &path)
{
    std::uintmax_t budget = largestPaletteFile;
    FileText file = ReadPlainFile(path, budget);
    if (!file.text) {
        throw Failure{Printable(file.why)};
    }
    return std::move(*file.text);
}

Palette ReadPaletteFile(const std::string &path)
{
    OpenedPalette opened = ::ReadPaletteFile(path, path, gamut);
    if (!opened.why.empty()) {
        throw Failure{Printable(opened.why)};
    }
    Palette palette = std::move(opened.palette);
    if (!palette.error.empty()) {
        throw Failure{Printable(palette.error)};
    }
    // What looks like a colour but is none is said one line each; what is
    // plainly something else (a size, a font) is counted, unless --verbose.
    std::vector<std::pair<std::string, int>> counted;
    const auto say = [&counted](const PaletteSkip &skip, const std::string &inMode) {
        if (!skip.kind.empty() && !verbose) {
            const auto kind = std::find_if(counted.begin(), counted.end(),
                                           [&skip](const auto &k) { return k.first == skip.kind; });
            if (kind == counted.end()) {
                counted.emplace_back(skip.kind, 1);
            } else {
                ++kind->second;
            }
            return;
        }
        std::fprintf(stderr, "%s: skipped %s%s: %s\n", Printable(skip.where).c_str(),
                     Printable(skip.name, 80).c_str(), inMode.c_str(), skip.reason.c_str());
    };
    for (const PaletteSkip &skip : palette.skipped) {
        say(skip, "");
    }
    // A mode's own skips only: what it takes from the base is said once.
    for (const Palette &mode : palette.modes) {
        for (const PaletteSkip &skip : mode.skipped) {
            const auto same = [&skip](const PaletteSkip &base) {
                return base.where == skip.where && base.name == skip.name &&
                       base.reason == skip.reason;
            };
            if (std::none_of(palette.skipped.begin(), palette.skipped.end(), same)) {
                say(skip, " in mode " + Printable(mode.mode, 80));
            }
        }
    }
    if (!counted.empty()) {
        const auto plural = [](const std::string &kind, int n) {
            if (n == 1) {
                return kind;
            }
            const std::string reference = "reference to ";
            return kind.rfind(reference, 0) == 0
                       ? "references to " + kind.substr(reference.size()) + "s"
                       : kind + "s";
        };
        int total = 0;
        std::string kinds;
        for (const auto &[kind, n] : counted) {
            total += n;
            kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + " " + plural(kind, n);
        }
        std::fprintf(stderr, "%s: passed over %d %s plainly no colour (%s); --verbose lists %s\n",
                     Printable(path).c_str(), total, total == 1 ? "entry" : "entries",
                     kinds.c_str(), total == 1 ? "it" : "them");
    }
    const bool none = palette.colours.empty() &&
                      std::all_of(palette.modes.begin(), palette.modes.end(),
                                  [](const Palette &mode) { return mode.colours.empty(); });
    if (none) {
        throw Failure{Printable(path) + ": no colour read"};
    }
    return palette;
}

// The arguments of a command: its words, and its options with their values.
struct Arguments {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> options;
    bool json = false;

    std::vector<std::string> All(const std::string &name) const
    {
        std::vector<std::string> values;
        for (const auto &[option, given] : options) {
            if (option == name) {
                values.push_back(given);
            }
        }
        return values;
    }

    std::optional<std::string> Option(const std::string &name) const
    {
        std::optional<std::string> value;
        for (const auto &[option, given] : options) {
            if (option == name) {
                value = given;
            }
        }
        return value;
    }
};

Arguments Parse(int argc, char *argv[], const std::vector<std::string> &valued, int words,
                const char *command)
{
    Arguments arguments;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            arguments.json = true;
        } else if (arg == "--8bit") {
            precision = Precision::EightBit;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
            std::string name = arg;
            std::optional<std::string> value;
            if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
            if (std::find(valued.begin(), valued.end(), name) == valued.end()) {
                throw Failure{std::string(command) + ": unknown option " + name};
            }
            if (!value) {
                if (i + 1 >= argc) {
                    throw Failure{std::string(command) + ": " + name + " needs a value"};
                }
                value = argv[++i];
            }
            arguments.options.emplace_back(name, *value);
        } else {
            arguments.words.push_back(arg);
        }
    }
    if (const auto mapping = arguments.Option("--gamut")) {
        if (*mapping != "css" && *mapping != "clip") {
            throw Failure{"--gamut '" + *mapping + "': css or clip"};
        }
        gamut = *mapping == "clip" ? GamutMapping::Clip : GamutMapping::Css;
    }
    if (static_cast<int>(arguments.words.size()) < words) {
        throw Failure{std::string(command) + ": missing argument (" + command +
                      " --help tells which)"};
    }
    if (static_cast<int>(arguments.words.size()) > words) {
        throw Failure{std::string(command) + ": unexpected argument '" +
                      arguments.words[static_cast<std::size_t>(words)] + "'"};
    }
    return arguments;
}

// The name a palette's base goes by among its modes.
const char *const baseMode = "base";

std::string ModeName(const Palette &mode)
{
    return mode.mode.empty() ? baseMode : mode.mode;
}

// The modes to read: those --mode names, each by its whole name or by a part
// of it that no other mode's name holds ("dark" for ".dark-theme"); else
// the base and every mode.
std::vector<const Palette *> ModesChosen(const Palette &palette, const Arguments &args)
{
    std::vector<const Palette *> all{&palette};
    for (const Palette &mode : palette.modes) {
        all.push_back(&mode);
    }
    const std::vector<std::string> wanted = args.All("--mode");
    if (wanted.empty()) {
        return all;
    }
    std::string names;
    for (const Palette *mode : all) {
        names += (names.empty() ? "" : ", ") + Printable(ModeName(*mode), 80);
    }
    std::vector<const Palette *> chosen;
    for (const std::string &name : wanted) {
        const Palette *found = nullptr;
        for (const Palette *mode : all) {
            if (ModeName(*mode) == name) {
                found = mode;
            }
        }
        if (!found) {
            std::vector<const Palette *> holding;
            for (const Palette *mode : all) {
                if (AsciiLower(ModeName(*mode)).find(AsciiLower(name)) != std::string::npos) {
                    holding.push_back(mode);
                }
            }
            if (holding.size() > 1) {
                throw Failure{"--mode '" + Printable(name, 80) +
                              "': more than one mode is called so (modes: " + names + ")"};
            }
            if (holding.empty()) {
                throw Failure{"--mode '" + Printable(name, 80) +
                              "': no such mode (modes: " + names + ")"};
            }
            found = holding.front();
        }
        if (std::find(chosen.begin(), chosen.end(), found) == chosen.end()) {
            chosen.push_back(found);
        }
    }
    return chosen;
}

// --page: what a translucent back colour is drawn over; opaque.
std::optional<Rgb> PageArgument(const Arguments &args)
{
    const auto given = args.Option("--page");
    if (!given) {
        return std::nullopt;
    }
    const CssColour colour = ColourArgument(*given, "--page");
    if (colour.alpha < 1) {
        throw Failure{"--page '" + *given + "': a page must be opaque"};
    }
    return colour.colour;
}

Json LevelsJson(double ratio)
{
    const Levels levels = LevelsOf(ratio);
    Json json;
    json["AA"] = {{"normal", levels.aaNormal}, {"large", levels.aaLarge}};
    json["AAA"] = {{"normal", levels.aaaNormal}, {"large", levels.aaaLarge}};
    json["non-text"] = levels.nonText;
    return json;
}

void Print(const Json &json)
{
    std::printf("%s\n", json.dump(2).c_str());
}

int Contrast(int argc, char *argv[])
{
    const Arguments args = Parse(argc, argv, {"--require", "--page", "--gamut"}, 2, "contrast");
    const CssColour fore = ColourArgument(args.words[0], "FORE");
    const CssColour back = ColourArgument(args.words[1], "BACK");
    const std::optional<Rgb> page = PageArgument(args);
    std::optional<double> needed;
    if (const auto level = args.Option("--require")) {
        needed = LevelArgument(*level, "--require");
    }
    const PairContrast pair = ContrastOfPair(fore, back, page, precision);
    if (args.json) {
        Json json;
        json["fore"] = ReadoutText(pair.fore);
        json["back"] = ReadoutText(pair.back);
        json["ratio"] = pair.ratio;
        const Json levels = LevelsJson(pair.ratio);
        for (const auto &[key, value] : levels.items()) {
            json[key] = value;
        }
        if (pair.page) {
            json["page"] = ReadoutText(*pair.page);
        }
        if (fore.mapped || back.mapped) {
            Json mapped = Json::array();
            for (const auto &[side, colour] :
                 {std::pair{"fore", &fore}, std::pair{"back", &back}}) {
                if (colour->mapped) {
                    mapped.push_back(side);
                }
            }
            json["mapped"] = mapped;
        }
        Print(json);
    } else {
        const Levels levels = LevelsOf(pair.ratio);
        const auto word = [](bool pass) { return pass ? "pass" : "fail"; };
        std::printf("%s on %s: %s", ReadoutText(pair.fore).c_str(), ReadoutText(pair.back).c_str(),
                    RatioText(pair.ratio).c_str());
        if (pair.page) {
            std::printf(" (on a %s page, the lower of white and black)",
                        ReadoutText(*pair.page).c_str());
        }
        // Said, so that no one takes the hex for the colour as written.
        if (fore.mapped || back.mapped) {
            std::printf(" (%s outside sRGB, %s into it)",
                        fore.mapped && back.mapped ? "both colours lie"
                        : fore.mapped              ? "the fore colour lies"
                                                   : "the back colour lies",
                        gamut == GamutMapping::Clip ? "clipped" : "mapped");
        }
        std::printf("\nAA normal:  %s\nAA large:   %s\nAAA normal: %s\nAAA large:  %s\n"
                    "non-text:   %s\n",
                    word(levels.aaNormal), word(levels.aaLarge), word(levels.aaaNormal),
                    word(levels.aaaLarge), word(levels.nonText));
    }
    return needed && pair.ratio < *needed ? 1 : 0;
}

int ReadableCommand(int argc, char *argv[])
{
    const Arguments args =
        Parse(argc, argv, {"--target", "--move", "--page", "--gamut"}, 2, "readable");
    const CssColour fore = ColourArgument(args.words[0], "FORE");
    const CssColour back = ColourArgument(args.words[1], "BACK");
    const double target = LevelArgument(args.Option("--target").value_or("AA"), "--target");
    const std::string move = args.Option("--move").value_or("fore");
    if (move != "fore" && move != "back") {
        throw Failure{"--move '" + move + "': fore or back"};
    }
    const std::optional<Rgb> page = PageArgument(args);
    const bool moveFore = move == "fore";
    // Measured as contrast measures the pair: a translucent back on every page.
    const Readable readable = ReadablePair(fore, back, moveFore, target, page, precision);
    if (!readable.colour && !readable.alreadyMet) {
        if (args.json) {
            Print(Json{{"moved", move}, {"colour", nullptr}, {"target", target}});
        } else {
            // A translucent back is judged on the pages it may lie on.
            std::string pages;
            if (page && back.alpha < 1) {
                pages = " on a " + ReadoutText(*page) + " page";
            } else if (back.alpha < 1) {
                pages = " on a white page and on a black one";
            }
            std::printf("No %s colour reaches %s:1 against %s%s.\n", move.c_str(),
                        Number(target).c_str(), HexText(moveFore ? back : fore).c_str(),
                        pages.c_str());
        }
        return 1;
    }
    const CssColour colour = WithRgb(moveFore ? fore : back, readable.colour);
    const double ratio = (moveFore ? ContrastOfPair(colour, back, page, precision)
                                   : ContrastOfPair(fore, colour, page, precision))
                             .ratio;
    if (args.json) {
        Print(Json{{"moved", move},
                   {"colour", HexText(colour)},
                   {"ratio", ratio},
                   {"target", target},
                   {"met already", readable.alreadyMet}});
    } else {
        std::printf("%s %s\n", HexText(colour).c_str(), RatioText(ratio).c_str());
    }
    return 0;
}

int PaletteCommand(int argc, char *argv[])
{
    const Arguments args =
        Parse(argc, argv, {"--format", "--gamut", "--mode", "--page"}, 1, "palette");
    const std::string name = args.Option("--format").value_or(args.json ? "json" : "table");
    const std::optional<GridFormat> format = GridFormatNamed(name);
    if (!format || *format == GridFormat::Html) {
        throw Failure{"--format '" + name + "': table, json, csv or markdown"};
    }
    const std::optional<Rgb> page = PageArgument(args);
    const Palette palette = ReadPaletteFile(args.words[0]);
    const std::vector<const Palette *> modes = ModesChosen(palette, args);
    std::string out;
    const Flush flush = [](std::string &text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        text.clear();
    };
    if (palette.modes.empty()) {
        WriteGrid(PaletteGrid(palette.colours, page, precision), *format, args.words[0], out,
                  flush);
        flush(out);
        return 0;
    }
    // One grid a mode; in JSON one document, in CSV one table with the mode first.
    if (*format == GridFormat::Json) {
        out += "{\"modes\": [\n";
    }
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const PaletteGrid grid(modes[i]->colours, page, precision);
        const std::string mode = ModeName(*modes[i]);
        switch (*format) {
        case GridFormat::Json:
            WriteGridJson(grid, out, flush, mode);
            if (i + 1 < modes.size()) {
                out.back() = ','; // the object's closing line ends in a comma, not a newline
                out += '\n';
            }
            break;
        case GridFormat::Csv:
            WriteGridCsv(grid, out, flush, mode, i == 0);
            break;
        case GridFormat::Markdown:
            out += std::string(i ? "\n" : "") + "## Mode: " + MarkdownCell(mode) + "\n\n";
            WriteGridTable(grid, true, out);
            break;
        default:
            out += std::string(i ? "\n" : "") + "Mode: " + Printable(mode) + "\n";
            WriteGridTable(grid, false, out);
        }
        flush(out);
    }
    if (*format == GridFormat::Json) {
        out += "]}\n";
    }
    flush(out);
    return 0;
}

// A rule's side: a palette name, or a CSS colour written out.
CssColour RuleColour(const Palette &palette, const std::string &name, const std::string &where)
{
    if (const PaletteColour *colour = palette.Find(name)) {
        return colour->colour;
    }
    if (const PaletteSkip *skip = palette.Skipped(name)) {
        throw Failure{where + ": '" + Printable(name, 80) + "' was skipped (" + skip->where + ": " +
                      skip->reason + ")"};
    }
    const CssColour colour = ReadCssColour(name, gamut);
    if (!colour.ok) {
        throw Failure{where + ": unknown colour '" + Printable(name, 80) +
                      "': neither in the palette nor a CSS colour"};
    }
    return colour;
}

// "rules.txt:3" as its file and its line.
std::pair<std::string, std::string> FileAndLine(const std::string &where)
{
    const std::size_t colon = where.rfind(':');
    return {where.substr(0, colon), colon == std::string::npos ? "" : where.substr(colon + 1)};
}

// Text in a GitHub Actions workflow command, escaped as the runner reads it.
std::string GithubMessage(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '%':
            escaped += "%25";
            break;
        case '\r':
            escaped += "%0D";
            break;
        case '\n':
            escaped += "%0A";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
std::string GithubProperty(const std::string &text)
{
    std::string escaped;
    for (const char c : GithubMessage(text)) {
        escaped += c == ':' ? "%3A" : c == ',' ? "%2C" : std::string(1, c);
    }
    return escaped;
}

// Text and attribute values in XML; control characters, which XML 1.0 cannot
// hold, as their escapes.
std::string XmlText(const std::string &text)
{
    return MarkupText(Printable(text));
}

int Check(int argc, char *argv[])
{
    const Arguments args =
        Parse(argc, argv, {"--pairs", "--gamut", "--mode", "--page", "--format"}, 1, "check");
    const auto rulesFile = args.Option("--pairs");
    if (!rulesFile) {
        throw Failure{"check: --pairs RULES is needed"};
    }
    const std::string format = args.Option("--format").value_or(args.json ? "json" : "text");
    if (format != "text" && format != "json" && format != "github" && format != "junit") {
        throw Failure{"--format '" + format + "': text, json, github or junit"};
    }
    const std::optional<Rgb> givenPage = PageArgument(args);
    const Palette palette = ReadPaletteFile(args.words[0]);
    const std::vector<const Palette *> modes = ModesChosen(palette, args);
    const bool named = !palette.modes.empty();

    // Every rule up to a line that is none; that line is said after them.
    const Rules rules = ReadRules(ReadFile(*rulesFile), *rulesFile);

    struct Checked {
        Rule rule;
        std::string mode;
        CssColour fore, back;
        PairContrast pair;
        std::optional<CssColour> nearest; // a fore colour that passes, where one does
        double nearestRatio = 0;
    };
    std::vector<Checked> checked;
    for (const Palette *mode : modes) {
        for (const Rule &rule : rules.rules) {
            Checked result{rule,
                           ModeName(*mode),
                           RuleColour(*mode, rule.foreName, rule.where),
                           RuleColour(*mode, rule.backName, rule.where),
                           {},
                           std::nullopt,
                           0};
            std::optional<Rgb> page = givenPage;
            if (!rule.pageName.empty()) {
                const CssColour pageColour = RuleColour(*mode, rule.pageName, rule.where);
                if (pageColour.alpha < 1) {
                    throw Failure{rule.where + ": the page '" + Printable(rule.pageName, 80) +
                                  "' must be opaque"};
                }
                page = pageColour.colour;
            }
            result.pair = ContrastOfPair(result.fore, result.back, page, precision);
            if (result.pair.ratio < rule.needed) {
                // Measured as the rule measures it: a translucent back on every page.
                if (const Readable readable =
                        ReadablePair(result.fore, result.back, true, rule.needed, page, precision);
                    readable.colour) {
                    result.nearest = WithRgb(result.fore, readable.colour);
                    result.nearestRatio =
                        ContrastOfPair(*result.nearest, result.back, page, precision).ratio;
                }
            }
            checked.push_back(result);
        }
    }
    if (!rules.error.empty()) {
        throw Failure{Printable(rules.error)};
    }

    int failing = 0;
    Json results = Json::array();
    std::string junit;
    for (const Checked &result : checked) {
        const Rule &rule = result.rule;
        const PairContrast &pair = result.pair;
        const std::optional<CssColour> &nearest = result.nearest;
        const bool holds = pair.ratio >= rule.needed;
        failing += holds ? 0 : 1;
        const std::string mode = named ? " in " + result.mode : "";
        const std::string pairText = rule.foreName + " on " + rule.backName + mode;
        std::string verdict = RatioText(pair.ratio) + ", needs " + rule.level;
        if (holds) {
            verdict = RatioText(pair.ratio) + ", meets " + rule.level;
        } else if (nearest) {
            verdict += "; nearest passing fore colour " + HexText(*nearest) + " (" +
                       RatioText(result.nearestRatio) + ")";
        } else {
            verdict += "; no fore colour reaches it on " + HexText(result.back);
        }
        if (format == "json") {
            Json json;
            json["rule"] = rule.where;
            if (named) {
                json["mode"] = result.mode;
            }
            json["fore"] = rule.foreName;
            json["back"] = rule.backName;
            if (!rule.pageName.empty()) {
                json["over"] = rule.pageName;
            }
            json["level"] = rule.level;
            json["ratio"] = pair.ratio;
            json["holds"] = holds;
            json["nearest passing fore"] = nearest ? Json(HexText(*nearest)) : Json(nullptr);
            results.push_back(json);
        } else if (format == "github") {
            if (!holds) {
                const auto [file, line] = FileAndLine(rule.where);
                std::printf("::error file=%s,line=%s,title=%s::%s\n", GithubProperty(file).c_str(),
                            GithubProperty(line).c_str(),
                            GithubProperty("Contrast of " + pairText).c_str(),
                            GithubMessage(pairText + ": " + verdict).c_str());
            }
        } else if (format == "junit") {
            const auto [file, line] = FileAndLine(rule.where);
            junit += "    <testcase classname=\"" + XmlText(named ? result.mode : file) +
                     "\" name=\"" +
                     XmlText(rule.foreName + " on " + rule.backName + ": " + rule.level) +
                     "\" file=\"" + XmlText(file) + "\" line=\"" + XmlText(line) + "\"";
            junit += holds ? "/>\n"
                           : ">\n      <failure message=\"" + XmlText(verdict) + "\">" +
                                 XmlText(rule.where + ": " + pairText + ": " + verdict) +
                                 "</failure>\n    </testcase>\n";
        } else if (!holds) {
            std::printf("%s: %s: %s\n", Printable(rule.where).c_str(), Printable(pairText).c_str(),
                        verdict.c_str());
        }
    }
    if (format == "json") {
        Print(Json{{"rules", results}, {"failing", failing}});
    } else if (format == "junit") {
        const std::string counts = "tests=\"" + std::to_string(checked.size()) + "\" failures=\"" +
                                   std::to_string(failing) + "\"";
        std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<testsuites name=\"tintora-cli check\" %s>\n"
                    "  <testsuite name=\"%s\" %s>\n%s  </testsuite>\n</testsuites>\n",
                    counts.c_str(), XmlText(*rulesFile).c_str(), counts.c_str(), junit.c_str());
    } else if (named) {
        std::printf("%zu %s in %zu %s, %d failing\n", rules.rules.size(),
                    rules.rules.size() == 1 ? "rule" : "rules", modes.size(),
                    modes.size() == 1 ? "mode" : "modes", failing);
    } else {
        std::printf("%zu %s, %d failing\n", checked.size(), checked.size() == 1 ? "rule" : "rules",
                    failing);
    }
    return failing ? 1 : 0;
}

bool AsksForHelp(int argc, char *argv[])
{
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "%s%s", usage, help);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::printf("%s%s", usage, help);
        return 0;
    }
    if (command == "--version") {
        std::puts("tintora-cli " TINTORA_VERSION);
        return 0;
    }
    struct Command {
        const char *name;
        const char *help;
        int (*run)(int, char *[]);
    };
    const Command commands[] = {{"contrast", contrastHelp, Contrast},
                                {"readable", readableHelp, ReadableCommand},
                                {"palette", paletteHelp, PaletteCommand},
                                {"check", checkHelp, Check}};
    for (const Command &known : commands) {
        if (command != known.name) {
            continue;
        }
        if (AsksForHelp(argc, argv)) {
            std::fputs(known.help, stdout);
            return 0;
        }
        int status = 2;
        try {
            status = known.run(argc, argv);
        } catch (const Failure &failure) {
            std::fprintf(stderr, "tintora-cli: %s\n", failure.why.c_str());
        } catch (const std::bad_alloc &) {
            std::fputs("tintora-cli: it needs more memory than there is\n", stderr);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tintora-cli: %s\n", Printable(error.what()).c_str());
        }
        // A result that never reached its reader is no result: a full disk, a
        // closed pipe.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "tintora-cli: standard output: %s\n", std::strerror(errno));
            return 2;
        }
        return status;
    }
    std::fprintf(stderr, "tintora-cli: unknown command '%s'\n%s", command.c_str(), usage);
    return 2;
}
