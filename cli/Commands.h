#pragma once

// tintora-cli's commands, a file each: Declare... tells the parser a
// command's words and options, and where they go in settings; ...Command
// runs it with what they were given, returning the exit status (0 yes, 1 no)
// or throwing a Failure (status 2). A command's description is its summary
// for tintora-cli --help, a line, then the text of its own --help.

#include "Settings.h"

namespace CLI {
class App;
}

void DeclareContrast(CLI::App &cli, Settings &settings);
int ContrastCommand(const Settings &settings);

void DeclareReadable(CLI::App &cli, Settings &settings);
int ReadableCommand(const Settings &settings);

void DeclarePalette(CLI::App &cli, Settings &settings);
int PaletteCommand(const Settings &settings);

void DeclareCheck(CLI::App &cli, Settings &settings);
int CheckCommand(const Settings &settings);

void DeclareLsp(CLI::App &cli, Settings &settings);
int LspCommand(const Settings &settings);

// --gamut, --8bit, --verbose and --json, which every command takes, shown
// in its help where the groups say (HelpFormatter.h).
void DeclareCommon(CLI::App &command, Settings &settings, const std::string &group,
                   const std::string &jsonGroup);
