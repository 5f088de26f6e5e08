// readable FORE BACK: the nearest colour that reaches a level.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

#include "Check.h"
#include "Text.h"

void DeclareReadable(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "readable", "the nearest colour that reaches a level\n"
                    "The colour nearest to the moving one (FORE unless --move back) that reaches\n"
                    "LEVEL (AA unless --target) against the other, moving only its OKLCH\n"
                    "lightness and keeping its alpha, and its ratio. The pair is measured as\n"
                    "contrast measures it: a back colour with alpha on --page, or on white and\n"
                    "on black alike. With --palette FILE, FORE, BACK and --page may be names\n"
                    "of its colours (in its base, or the one mode --mode names). Exit status 1\n"
                    "when no such colour exists.\n");
    command->add_option("FORE", settings.fore);
    command->add_option("BACK", settings.back);
    Valued(command->add_option("--target", settings.target))
        ->type_name("LEVEL")
        ->group(Shown::usage);
    Valued(command->add_option("--move", settings.move))
        ->type_name("fore|back")
        ->group(Shown::usage);
    Valued(command->add_option("--page", settings.page))->type_name("COLOUR")->group(Shown::usage);
    Valued(command->add_option("--palette", settings.palette))
        ->type_name("FILE")
        ->group(Shown::usage);
    ModesOption(command, settings.modes)->group(Shown::usage);
    DeclareCommon(*command, settings, Shown::nowhere, Shown::usage);
}

int ReadableCommand(const Settings &settings)
{
    ReadableResult result;
    result.target = LevelArgument(settings.target, "--target");
    result.move = settings.move;
    if (result.move != "fore" && result.move != "back") {
        throw Failure{"--move '" + result.move + "': fore or back"};
    }
    if (settings.palette.empty()) {
        if (!settings.modes.empty()) {
            throw Failure{"readable: --mode is a mode of --palette FILE"};
        }
        result.fore = ColourArgument(settings.fore, "FORE", settings.gamut);
        result.back = ColourArgument(settings.back, "BACK", settings.gamut);
        result.page = PageArgument(settings);
    } else {
        // The palette's names, in its base or the one mode asked for.
        const Palette palette = ReadPaletteArgument(settings.palette, settings);
        const std::vector<const Palette *> modes = ModesChosen(palette, settings);
        if (settings.modes.size() > 1 || (!settings.modes.empty() && modes.size() != 1)) {
            throw Failure{"readable: --mode names one mode"};
        }
        const Palette &mode = *modes.front();
        const auto named = [&](const std::string &name, const char *what) {
            const NamedColour colour = ColourNamed(mode, name, settings.gamut);
            if (!colour.why.empty()) {
                throw Failure{std::string(what) + ": " + colour.why};
            }
            return colour.colour;
        };
        result.fore = named(settings.fore, "FORE");
        result.back = named(settings.back, "BACK");
        result.page = PageInMode(mode, settings);
    }
    const bool moveFore = result.move == "fore";
    // Measured as contrast measures the pair: a translucent back on every page.
    const Readable readable = ReadablePair(result.fore, result.back, moveFore, result.target,
                                           result.page, settings.precision);
    result.alreadyMet = readable.alreadyMet;
    if (readable.colour || readable.alreadyMet) {
        const CssColour colour = WithRgb(moveFore ? result.fore : result.back, readable.colour);
        result.colour = colour;
        const PairContrast pair =
            moveFore ? ContrastOfPair(colour, result.back, result.page, settings.precision)
                     : ContrastOfPair(result.fore, colour, result.page, settings.precision);
        result.ratio = pair.ratio;
        if ((moveFore ? result.back : colour).alpha < 1) {
            result.pageName = result.page ? settings.page : PageName(pair);
        }
    }
    if (settings.json) {
        WriteReadableJson(result);
    } else {
        WriteReadableText(result);
    }
    return result.colour ? 0 : 1;
}
