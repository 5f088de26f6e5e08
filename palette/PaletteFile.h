#pragma once

// Palette files read from the disk.

#include <optional>
#include <string>

// A loader of files from the disk: plain files only, and none over 64 MiB.
std::optional<std::string> ReadImportedFile(const std::string &path);
