// The options every command takes: --gamut, --8bit, --verbose and --json.

#include "Commands.h"
#include "HelpFormatter.h"

void DeclareCommon(CLI::App &command, Settings &settings, const std::string &group,
                   const std::string &jsonGroup)
{
    const auto gamut = [&settings](const std::string &mapping) {
        if (mapping.empty()) {
            return; // said missing once the words are read
        }
        if (mapping != "css" && mapping != "clip") {
            throw Failure{"--gamut '" + mapping + "': css or clip"};
        }
        settings.gamut = mapping == "clip" ? GamutMapping::Clip : GamutMapping::Css;
    };
    Valued(command.add_option_function<std::string>(
               "--gamut", gamut,
               "clip a colour outside sRGB, as browsers draw it today,\n"
               "instead of mapping it as CSS Color 4 does"))
        ->type_name("clip")
        ->group(group);
    command
        .add_flag_callback(
            "--8bit", [&settings] { settings.precision = Precision::EightBit; },
            "measure the 8-bit colours a screen shows (blends rounded\n"
            "to whole channels), not the colours at full precision")
        ->group(group);
    command.add_flag("--json", settings.json, "one JSON object instead of text")->group(jsonGroup);
    command.add_flag("--verbose", settings.verbose)->group(Shown::nowhere);
}
