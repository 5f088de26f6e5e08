#pragma once

// tintora-cli's help, made from the commands' own declarations: the usage
// line from their words and options, the list from the options' texts.

#include <CLI/CLI.hpp>

// Where an option shows in its command's help, by its group.
namespace Shown {
inline constexpr const char *usage = "usage";     // in the usage line, [--name VALUE]
inline constexpr const char *listed = "listed";   // in the list below the text
inline constexpr const char *both = "both";       // in both
inline constexpr const char *needed = "needed";   // in the usage line without brackets
inline constexpr const char *nowhere = "nowhere"; // taken, not shown
} // namespace Shown

// An option's text in the list: its lines, the first after "--name VALUE";
// or, where the first line holds a tab, entries of their own, each a label,
// a tab and its text ("--format github\teach failing rule ...").
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App *app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_usage(const CLI::App *app, std::string name) const override;
};

// An option that takes a value, told from one given none: "--page" alone
// leaves it empty, which the wiring says is missing.
CLI::Option *Valued(CLI::Option *option);
// --mode NAME, given as often as there are modes to choose.
CLI::Option *ModesOption(CLI::App *command, std::vector<std::string> &modes);
