// readable FORE BACK: the nearest colour that reaches a level.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

void DeclareReadable(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "readable", "the nearest colour that reaches a level\n"
                    "The colour nearest to the moving one (FORE unless --move back) that reaches\n"
                    "LEVEL (AA unless --target) against the other, moving only its OKLCH\n"
                    "lightness and keeping its alpha, and its ratio. The pair is measured as\n"
                    "contrast measures it: a back colour with alpha on --page, or on white and\n"
                    "on black alike. Exit status 1 when no such colour exists.\n");
    command->add_option("FORE", settings.fore);
    command->add_option("BACK", settings.back);
    Valued(command->add_option("--target", settings.target))
        ->type_name("LEVEL")
        ->group(Shown::usage);
    Valued(command->add_option("--move", settings.move))
        ->type_name("fore|back")
        ->group(Shown::usage);
    Valued(command->add_option("--page", settings.page))->type_name("COLOUR")->group(Shown::usage);
    DeclareCommon(*command, settings, Shown::nowhere, Shown::usage);
}

int ReadableCommand(const Settings &settings)
{
    ReadableResult result;
    result.fore = ColourArgument(settings.fore, "FORE", settings.gamut);
    result.back = ColourArgument(settings.back, "BACK", settings.gamut);
    result.target = LevelArgument(settings.target, "--target");
    result.move = settings.move;
    if (result.move != "fore" && result.move != "back") {
        throw Failure{"--move '" + result.move + "': fore or back"};
    }
    result.page = PageArgument(settings);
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
