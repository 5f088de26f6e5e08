// contrast FORE BACK: the ratio of a pair and the levels it meets.

#include "Commands.h"
#include "HelpFormatter.h"
#include "Inputs.h"
#include "Output.h"

void DeclareContrast(CLI::App &cli, Settings &settings)
{
    CLI::App *command = cli.add_subcommand(
        "contrast", "the ratio of a pair and the levels it meets\n"
                    "The contrast ratio of FORE text on BACK, and the levels it meets: AA and AAA\n"
                    "for normal and large text, and 3:1 for non-text. Colours are CSS colours,\n"
                    "with alpha too (#rrggbbaa, rgb(0 0 0 / 50%), oklch(70% 0.1 200 / 0.5),\n"
                    "color(display-p3 1 0 0), transparent ...); one outside sRGB is mapped into\n"
                    "it as CSS Color 4 maps it. A fore colour with alpha is drawn over the back\n"
                    "colour; a back colour with alpha over --page, or else over white and over\n"
                    "black, and the lower ratio holds.\n");
    command->add_option("FORE", settings.fore);
    command->add_option("BACK", settings.back);
    Valued(command->add_option("--require", settings.require,
                               "exit with 1 when the pair fails LEVEL: AA, AAA, AA-large,\n"
                               "AAA-large, non-text, or a ratio such as 4.5 or 4.5:1"))
        ->type_name("LEVEL")
        ->group(Shown::both);
    Valued(command->add_option("--page", settings.page,
                               "what a transparent back colour is drawn over"))
        ->type_name("COLOUR")
        ->group(Shown::both);
    DeclareCommon(*command, settings, Shown::listed, Shown::both);
}

int ContrastCommand(const Settings &settings)
{
    ContrastResult result{ColourArgument(settings.fore, "FORE", settings.gamut),
                          ColourArgument(settings.back, "BACK", settings.gamut),
                          {},
                          settings.gamut};
    const std::optional<Rgb> page = PageArgument(settings);
    std::optional<double> needed;
    if (!settings.require.empty()) {
        needed = LevelArgument(settings.require, "--require");
    }
    result.pair = ContrastOfPair(result.fore, result.back, page, settings.precision);
    if (settings.json) {
        WriteContrastJson(result);
    } else {
        WriteContrastText(result);
    }
    return needed && result.pair.ratio < *needed ? 1 : 0;
}
