#pragma once
// What the console is asked on its command line, read before anything else starts, so
// --help and --version answer and end without the display, the lock or the network.
#include <QStringList>
#include <string>

namespace orvane {

struct CommandLine {
    enum class Action { run, help, version, usage_error };
    Action action = Action::run;
    // --config FILE as an absolute path; empty for the usual start-up configuration.
    std::string main_config;
    // For usage_error: what was wrong, in a sentence.
    std::string error;
};

// arguments as QCoreApplication::arguments() gives them: the program first.
CommandLine read_command_line(const QStringList& arguments);

// The --help text, the options documented in the manual page.
std::string help_text();
std::string version_text();

// Prints what a help, version or usage_error action asks (help and version on
// standard output, a usage error and the usage on standard error) and returns the
// exit status: 0, or 2 for a usage error.
int answer_command_line(const CommandLine& command);

}  // namespace orvane
