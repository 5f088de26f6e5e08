// palette FILE: the ratio of every pair of a palette's colours, a grid a mode.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

#include <cstdio>

void DeclarePalette(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "palette", "the ratio of every pair of a palette's colours\n"
                   "The contrast of every ordered pair of FILE's colours, fore by back, each\n"
                   "with the best level it meets. FILE: CSS custom properties or Sass\n"
                   "variables, design tokens in JSON (W3C, Style Dictionary or Tokens Studio,\n"
                   "its folder of sets too, each theme a mode), a GIMP palette (.gpl) or a\n"
                   "plain list, one colour a line with a name after it. Entries that\n"
                   "look like colours but cannot be read are said on standard error, one line\n"
                   "each; those plainly something else (sizes, fonts, tokens of other types)\n"
                   "are counted there in one line, and --verbose lists them too.\n"
                   "\n"
                   "A stylesheet's modes: each block that sets the base's names again (.dark,\n"
                   "[data-theme=dark], @media (prefers-color-scheme: dark)) is a mode, with the\n"
                   "base beneath it; so are themes written side by side (.light and .dark,\n"
                   "[data-theme=light] and [data-theme=dark]), where they set mostly the same\n"
                   "names. A component's rule (h1, .btn:hover, .card .title, .btn-dark beside\n"
                   ".btn) is never a mode. Every mode is written, the base first, unless --mode\n"
                   "names some (by the whole name, in any case, or a part only one mode's name\n"
                   "holds).\n");
    command->add_option("FILE", settings.file);
    Valued(command->add_option("--format", settings.format))
        ->type_name("table|json|csv|markdown")
        ->group(Shown::usage);
    ModesOption(command, settings.modes)->group(Shown::usage);
    Valued(command->add_option("--page", settings.page,
                               "what a transparent back colour is drawn over, a CSS colour\n"
                               "or a colour of FILE by its name; else it is drawn over\n"
                               "white and over black, and the lower ratio holds"))
        ->type_name("COLOUR")
        ->group(Shown::both);
    command
        ->add_flag("--failing", settings.failing,
                   "only the pairs that fail --level, in every format; how many\n"
                   "were left out is said after them (on standard error for csv)")
        ->group(Shown::both);
    Valued(command->add_option("--level", settings.level,
                               "the level --failing judges by: AA unless given (AAA,\n"
                               "AA-large, AAA-large, non-text, or a ratio from 1 to 21)"))
        ->type_name("LEVEL")
        ->group(Shown::both);
    DeclareCommon(*command, settings, Shown::nowhere, Shown::nowhere);
}

int PaletteCommand(const Settings &settings)
{
    const std::string name = !settings.format.empty() ? settings.format
                             : settings.json          ? "json"
                                                      : "table";
    const std::optional<GridFormat> format = GridFormatNamed(name);
    if (!format || *format == GridFormat::Html) {
        throw Failure{"--format '" + name + "': table, json, csv or markdown"};
    }
    if (!settings.level.empty() && !settings.failing) {
        throw Failure{"palette: --level is the level --failing judges by; give --failing too"};
    }
    PairsShown shown;
    if (settings.failing) {
        shown.level = settings.level.empty() ? "AA" : settings.level;
        shown.below = LevelArgument(shown.level, "--level");
    }
    const Palette palette = ReadPaletteArgument(settings.file, settings);
    std::vector<ModeGrid> grids;
    // --page names a colour of each mode's own, or a CSS colour.
    const auto grid = [&settings](const Palette &mode) {
        return PaletteGrid(mode.colours, PageInMode(mode, settings), settings.precision,
                           settings.page);
    };
    if (palette.modes.empty()) {
        grids.push_back({std::nullopt, grid(palette)});
    } else {
        for (const Palette *mode : ModesChosen(palette, settings)) {
            grids.push_back({ModeName(*mode), grid(*mode)});
        }
    }
    std::string out;
    const Flush flush = [](std::string &text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        text.clear();
    };
    switch (*format) {
    case GridFormat::Json:
        WriteGridsJson(grids, shown, out, flush);
        break;
    case GridFormat::Csv:
        WriteGridsCsv(grids, shown, out, flush);
        break;
    case GridFormat::Markdown:
        WriteGridsMarkdown(grids, shown, out, flush);
        break;
    default:
        WriteGridsText(grids, shown, out, flush);
    }
    flush(out);
    return 0;
}
