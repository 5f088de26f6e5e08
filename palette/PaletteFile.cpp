#include "PaletteFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::optional<std::string> ReadImportedFile(const std::string &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > (64U << 20) || error) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        return std::nullopt;
    }
    return text;
}
