#include "PaletteFile.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Refused(const std::string &path, const std::string &why)
{
    return path + " cannot be read: " + why;
}

// What a file that is no plain file is, by its mode.
std::string NotPlain(mode_t mode)
{
    const char *kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a device"
                       : S_ISBLK(mode)  ? "a device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : nullptr;
    return kind ? std::string("it is ") + kind + ", not a plain file" : "it is not a plain file";
}

// The file descriptor closed on every way out.
struct Descriptor {
    int fd;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

constexpr char tooLarge[] = "it is larger than 64 MiB";

// The rest of what fd gives, at most budget bytes of it, which they are taken
// from; a file that grows as it is read, or a stream that never ends, is
// still held to the budget.
FileText ReadToEnd(int fd, const std::string &path, std::uintmax_t &budget, std::size_t expected)
{
    FileText result;
    std::string text;
    text.reserve(expected);
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            result.why = Refused(path, std::strerror(errno));
            return result;
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<std::size_t>(got) > budget) {
            result.why = Refused(path, tooLarge);
            result.tooLarge = true;
            return result;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    budget -= text.size();
    result.text = std::move(text);
    return result;
}

FileText ReadFile(const std::string &path, std::uintmax_t &budget, bool streamsToo)
{
    FileText result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            result.why = Refused(path, "it is a symbolic link to a file that does not exist");
        } else {
            result.why = Refused(path, std::strerror(error));
        }
        return result;
    }
    if (streamsToo && S_ISFIFO(info.st_mode)) {
        // Opened as cat opens it: a named FIFO waits for its writer.
        const Descriptor stream{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
        if (stream.fd < 0) {
            result.why = Refused(path, std::strerror(errno));
            return result;
        }
        return ReadToEnd(stream.fd, path, budget, 0);
    }
    // Told by the name first: a FIFO opened for reading waits for a writer.
    if (!S_ISREG(info.st_mode)) {
        result.why = Refused(path, NotPlain(info.st_mode));
        return result;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > budget) {
        result.why = Refused(path, tooLarge);
        result.tooLarge = true;
        return result;
    }
    // Without blocking, should it have become a FIFO since.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        result.why = Refused(path, std::strerror(errno));
        return result;
    }
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.why = Refused(path, NotPlain(info.st_mode));
        return result;
    }
    return ReadToEnd(file.fd, path, budget, static_cast<std::size_t>(info.st_size));
}

} // namespace

FileText ReadPlainFile(const std::string &path, std::uintmax_t &budget)
{
    return ReadFile(path, budget, false);
}

FileText ReadNamedFile(const std::string &path, std::uintmax_t &budget)
{
    return ReadFile(path, budget, true);
}

namespace {

// The file in path read by read(text, load) within one budget of
// largestPaletteFile bytes, imports and all; what went wrong, or "".
template <typename Read>
std::string ReadWithImports(const std::string &path, const std::string &name, Opening opening,
                            const Read &read,
                            std::map<std::string, std::string> *refusals = nullptr)
{
    std::uintmax_t budget = largestPaletteFile;
    FileText file =
        opening == Opening::AsNamed ? ReadNamedFile(path, budget) : ReadPlainFile(path, budget);
    if (!file.text) {
        return file.why;
    }
    // Imports come named from beside name; they are read from beside path.
    const bool ends = path.size() >= name.size() &&
                      path.compare(path.size() - name.size(), name.size(), name) == 0;
    const std::string folder = ends ? path.substr(0, path.size() - name.size()) : std::string();
    std::string overBudget;
    const PaletteLoader load = [&](const std::string &imported) -> std::optional<std::string> {
        if (!overBudget.empty()) {
            return std::nullopt;
        }
        FileText text =
            ReadPlainFile(imported.rfind('/', 0) == 0 ? imported : folder + imported, budget);
        if (text.tooLarge) {
            overBudget = imported;
        }
        // Why one that is there was not read: a FIFO, a folder, no leave.
        const std::string prefix = " cannot be read: ";
        const std::size_t said = text.why.find(prefix);
        if (refusals && !text.text && said != std::string::npos &&
            text.why.find(std::strerror(ENOENT)) == std::string::npos) {
            (*refusals)[imported] = text.why.substr(said + prefix.size());
        }
        // One that is not there is one of the names an import may go by.
        return std::move(text.text);
    };
    // Held as the palette's own, so that its skips may view it.
    const auto text = std::make_shared<const std::string>(std::move(*file.text));
    file.text.reset();
    std::string why;
    try {
        read(text, load);
    } catch (const std::bad_alloc &) {
        why = Refused(path, "it needs more memory than there is");
    } catch (const std::exception &error) {
        why = Refused(path, error.what());
    } catch (...) {
        why = Refused(path, "its reader failed");
    }
    if (!overBudget.empty()) {
        why = Refused(path, "with what it imports (" + overBudget + ") it is larger than 64 MiB");
    }
    return why;
}

} // namespace

OpenedPalette ReadPaletteFile(const std::string &path, const std::string &name,
                              GamutMapping mapping, Opening opening)
{
    // A folder of Tokens Studio's sets is read through its $metadata.json,
    // else its $themes.json; any other folder is refused as before.
    std::string file = path;
    std::string shown = name;
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::string slash = path.back() == '/' ? "" : "/";
        for (const char *entry : {"$metadata.json", "$themes.json"}) {
            struct stat inside {};
            if (::stat((path + slash + entry).c_str(), &inside) == 0 && S_ISREG(inside.st_mode)) {
                file = path + slash + entry;
                shown = name + (name.empty() || name.back() == '/' ? "" : "/") + entry;
                break;
            }
        }
    }
    OpenedPalette opened;
    opened.why = ReadWithImports(
        file, shown, opening,
        [&](const std::shared_ptr<const std::string> &text, const PaletteLoader &load) {
            opened.palette = ReadPalette(text, shown, mapping, load);
        });
    return opened;
}

OpenedDiscovery DiscoverPairsInFile(const std::string &path, const std::string &name,
                                    GamutMapping mapping, Opening opening)
{
    OpenedDiscovery opened;
    std::map<std::string, std::string> refusals;
    opened.why = ReadWithImports(
        path, name, opening,
        [&](const std::shared_ptr<const std::string> &text, const PaletteLoader &load) {
            opened.discovery = DiscoverPairs(*text, name, mapping, load);
        },
        &refusals);
    for (PairDiscovery::SkippedImport &skipped : opened.discovery.skipped) {
        for (const std::string &tried : skipped.tried) {
            if (const auto refused = refusals.find(tried); refused != refusals.end()) {
                skipped.why = "cannot be read: " + refused->second;
                break;
            }
        }
    }
    return opened;
}
