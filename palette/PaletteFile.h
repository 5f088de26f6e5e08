#pragma once

// Palette files read from the disk, by the window and tintora-cli alike: plain
// files only, but for a file named on the command line, and at most 64 MiB
// for a file with everything it imports.

#include "Discovery.h"
#include "Palette.h"

#include <cstdint>
#include <optional>
#include <string>

// The most a palette file may hold, with everything it imports.
inline constexpr std::uintmax_t largestPaletteFile = std::uintmax_t(64) << 20;

// A file's bytes, or why there are none: "PATH cannot be read: WHY".
struct FileText {
    std::optional<std::string> text;
    std::string why;
    bool tooLarge = false; // refused for its size alone
};

// The bytes of a plain file, at most budget of them, which they are taken
// from. A folder, FIFO, device, socket or dangling link is refused without
// being opened for reading, so that nothing blocks or runs on for ever.
FileText ReadPlainFile(const std::string &path, std::uintmax_t &budget);
// The same, but a FIFO, or a pipe seen through /dev/fd, is read to its end
// as cat reads it, waiting for its writer: for a file the user names, as in
// --pairs <(...). A folder, device or socket is still refused.
FileText ReadNamedFile(const std::string &path, std::uintmax_t &budget);

// How the file itself is opened; what it imports is always read as plain
// files only, lest a FIFO beside it wait for ever.
enum class Opening {
    PlainOnly, // a file chosen in the window
    AsNamed,   // a file named on the command line: ReadNamedFile
};

struct OpenedPalette {
    Palette palette; // its error says where the text is no palette
    std::string why; // "PATH cannot be read: WHY", where the file or its reading failed
};

// The palette in path and what it imports, read as mapping says, all within
// one budget of largestPaletteFile bytes. name is what each "where" calls the
// file: path itself, or its last part, when the imports are still read from
// beside path. Nothing a reader throws leaves this: it becomes why.
OpenedPalette ReadPaletteFile(const std::string &path, const std::string &name,
                              GamutMapping mapping, Opening opening = Opening::PlainOnly);

struct OpenedDiscovery {
    Discovery discovery;
    std::string why; // as OpenedPalette's
};

// The pairs the stylesheet in path puts together, its imports read as
// ReadPaletteFile reads them, within the same budget.
OpenedDiscovery DiscoverPairsInFile(const std::string &path, const std::string &name,
                                    GamutMapping mapping, Opening opening = Opening::PlainOnly);
