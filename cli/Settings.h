#pragma once

// What a command is told on its command line, read into one value that the
// command is given: no command reads anything else.

#include "Composite.h"
#include "CssColour.h"

#include <optional>
#include <string>
#include <vector>

struct Settings {
    // The command's words: contrast and readable FORE BACK, palette and check FILE.
    std::string fore, back, file;

    GamutMapping gamut = GamutMapping::Css; // --gamut css|clip
    Precision precision = Precision::Full;  // --8bit
    bool verbose = false;                   // --verbose: every entry passed over, listed
    bool json = false;                      // --json

    std::string page;               // --page COLOUR, where given
    std::string require;            // contrast --require LEVEL
    std::string target = "AA";      // readable --target LEVEL
    std::string move = "fore";      // readable --move fore|back
    std::string format;             // palette and check --format
    std::vector<std::string> modes; // palette and check --mode NAME...
    std::string pairs;              // check --pairs RULES
    std::string palette;            // readable --palette FILE, whose names it takes
    bool discover = false;          // check --discover, beside --pairs
    bool failing = false;           // palette --failing
    std::string level;              // palette and check --level LEVEL
    bool stdio = false;             // lsp --stdio, which editors add
};

// An error of the user's: said on standard error, status 2.
struct Failure {
    std::string why;
};
