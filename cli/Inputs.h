#pragma once

// What the commands read from their arguments and files, each refused with
// its reason as a Failure: colours, levels, the page, palette and rules files,
// and the modes asked for.

#include "Palette.h"
#include "Rules.h"
#include "Settings.h"

#include <optional>
#include <string>
#include <vector>

// what names the argument in the message: "FORE", "--page".
CssColour ColourArgument(const std::string &text, const char *what, GamutMapping gamut);
double LevelArgument(const std::string &text, const char *option);
// --page: what a translucent back colour is drawn over; opaque.
std::optional<Rgb> PageArgument(const Settings &settings);
// --page in a palette's mode: a colour of the mode's by its name, or a CSS
// colour; opaque.
std::optional<Rgb> PageInMode(const Palette &mode, const Settings &settings);

// The palette in path and what it imports; what it passes over is said on
// standard error, one line each or counted, as settings.verbose asks.
Palette ReadPaletteArgument(const std::string &path, const Settings &settings);
// The rules in path, up to a line that is none; a file of no rule and no
// error is refused.
Rules ReadRulesArgument(const std::string &path);

// The modes --mode names, each by its whole name or by a part of it that no
// other mode's name holds ("dark" for ".dark-theme"), and the base, first,
// by "base" too; else the base and every mode.
std::vector<const Palette *> ModesChosen(const Palette &palette, const Settings &settings);
// The same among names, "base" first: the indices of those chosen.
std::vector<std::size_t> ModesNamed(const std::vector<std::string> &names,
                                    const Settings &settings);
