#include "HelpFormatter.h"

#include <algorithm>

namespace {

constexpr std::size_t width = 80;

const std::string program = "tintora-cli";

// "--require LEVEL", "--json".
std::string Label(const CLI::Option *option)
{
    const std::string value = option->get_type_name();
    return option->get_name() +
           (value.empty() || option->get_type_size_max() == 0 ? "" : " " + value);
}

std::string UsageOf(const CLI::Option *option)
{
    if (option->get_group() == Shown::needed) {
        return Label(option);
    }
    return "[" + Label(option) + "]" +
           (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll ? "..." : "");
}

// A command's words and the options it cannot do without: "FILE --pairs RULES".
std::string Words(const CLI::App *command)
{
    std::string words;
    for (const CLI::Option *option : command->get_options()) {
        if (option->get_positional() && !option->nonpositional()) {
            words += (words.empty() ? "" : " ") + option->get_name(true);
        } else if (option->get_group() == Shown::needed) {
            words += (words.empty() ? "" : " ") + Label(option);
        }
    }
    return words;
}

struct Entry {
    std::string label;
    std::vector<std::string> lines;
};

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n');; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

std::vector<Entry> Entries(const CLI::App *command)
{
    std::vector<Entry> entries;
    for (const CLI::Option *option : command->get_options()) {
        const std::string &group = option->get_group();
        if (group != Shown::listed && group != Shown::both) {
            continue;
        }
        const std::vector<std::string> lines = Lines(option->get_description());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t tab = lines[i].find('\t');
            if (tab != std::string::npos) {
                entries.push_back({lines[i].substr(0, tab), {lines[i].substr(tab + 1)}});
            } else if (i == 0) {
                entries.push_back({Label(option), {lines[i]}});
            } else {
                entries.back().lines.push_back(lines[i]);
            }
        }
    }
    return entries;
}

} // namespace

std::string HelpFormatter::make_usage(const CLI::App *app, std::string) const
{
    if (!app->get_parent()) {
        return "Usage: " + program + " COMMAND [ARGUMENTS]\n";
    }
    const std::string words = Words(app);
    std::string usage =
        "Usage: " + program + " " + app->get_name() + (words.empty() ? "" : " " + words);
    // Continued beneath the command's first word.
    const std::size_t indent = program.size() + app->get_name().size() + 9;
    std::size_t line = usage.size();
    for (const CLI::Option *option : app->get_options()) {
        const std::string &group = option->get_group();
        if (group != Shown::usage && group != Shown::both) {
            continue;
        }
        const std::string part = UsageOf(option);
        if (line + 1 + part.size() > width) {
            usage += "\n" + std::string(indent - 1, ' ');
            line = indent - 1;
        }
        usage += " " + part;
        line += 1 + part.size();
    }
    return usage + "\n";
}

std::string HelpFormatter::make_help(const CLI::App *app, std::string name,
                                     CLI::AppFormatMode) const
{
    std::string help = make_usage(app, std::move(name));
    if (!app->get_parent()) {
        help += app->get_description() + "\nCommands:\n";
        for (const CLI::App *command : app->get_subcommands({})) {
            // The summaries in a column, but for a label too long for it.
            const std::string label = command->get_name() + " " + Words(command);
            const std::size_t gap = label.size() < 18 ? 21 - label.size() : 3;
            const std::string &text = command->get_description();
            help += "  " + label + std::string(gap, ' ') + text.substr(0, text.find('\n')) + "\n";
        }
        return help + "\n" + app->get_footer();
    }
    help += "\n" + app->get_description().substr(app->get_description().find('\n') + 1);
    const std::vector<Entry> entries = Entries(app);
    if (entries.empty()) {
        return help;
    }
    std::size_t column = 0;
    for (const Entry &entry : entries) {
        column = std::max(column, entry.label.size());
    }
    help += "\n";
    for (const Entry &entry : entries) {
        help += "  " + entry.label + std::string(column + 2 - entry.label.size(), ' ') +
                entry.lines.front() + "\n";
        for (std::size_t i = 1; i < entry.lines.size(); ++i) {
            help += std::string(column + 4, ' ') + entry.lines[i] + "\n";
        }
    }
    return help;
}

CLI::Option *Valued(CLI::Option *option)
{
    // Given twice, the last holds, as it did before the parser was CLI11's.
    return option->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CLI::Option *ModesOption(CLI::App *command, std::vector<std::string> &modes)
{
    return Valued(command->add_option("--mode", modes))
        ->type_name("NAME")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}
