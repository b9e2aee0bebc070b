/*
 * Turns the argument list into one action for the start-up code and prints the answer for the
 * actions that end there. read_command_line() only decides; answer_command_line() does the
 * printing and gives the exit status. read_command_line() and help_text() each build a Parser from
 * the same definition, so what is accepted and what is documented stay in step.
 */
#include "ui/shell/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "core/constants.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

constexpr int USAGE_ERROR = 2;

// Qt's own options (QApplication reads them later): accepted, never shown in the help.
constexpr const char* QT_VALUE_OPTIONS[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "style",    "stylesheet",         "session",       "display", "geometry"};
constexpr const char* QT_FLAG_OPTIONS[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{"h", "help"}, "Show this help and exit."};
    QCommandLineOption version{QStringList{"v", "version"}, "Show the version and exit."};
    QCommandLineOption config{QStringList{"config"},
                              "Start with the main configuration FILE instead of the one the last session used.",
                              "FILE"};

    Parser() {
        parser.setApplicationDescription("Live console for DMX laser projectors over Art-Net.");
        // Single-dash words are Qt's own options (-platform offscreen), not letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(config);
        // The value name makes the parser take the next word as the value; in "-platform
        // offscreen" the second word would otherwise count as a positional argument and be
        // refused.
        for (const char* name : QT_VALUE_OPTIONS) hidden(QCommandLineOption(name, "", "value"));
        for (const char* name : QT_FLAG_OPTIONS) hidden(QCommandLineOption(name));
    }
    void hidden(QCommandLineOption option) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

void print(std::FILE* to, const std::string& text) {
    std::fputs(text.c_str(), to);
    // version_text() has no line break at its end and gets one here; text that already ends in one
    // gets no second.
    if (!text.empty() && text.back() != '\n') std::fputc('\n', to);
    std::fflush(to);
}

}  // namespace

CommandLine read_command_line(const QStringList& arguments) {
    Parser p;
    CommandLine out;
    // parse() reports a problem by returning false, where process() would print and end the
    // program itself.
    if (!p.parser.parse(arguments)) {
        out.action = CommandLine::Action::usage_error;
        out.error = std_text(p.parser.errorText());
        return out;
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        out.action = CommandLine::Action::usage_error;
        out.error = "Unexpected argument: " + std_text(p.parser.positionalArguments().constFirst());
        return out;
    }
    // Help wins over version, and version over config: with both --help and --config given, the
    // file is not looked at.
    if (p.parser.isSet(p.help)) {
        out.action = CommandLine::Action::help;
    } else if (p.parser.isSet(p.version)) {
        out.action = CommandLine::Action::version;
    } else if (p.parser.isSet(p.config)) {
        const QString file = p.parser.value(p.config);
        const QFileInfo info(file);
        // isFile() is false for a missing path and for a directory, so both are refused here.
        if (file.isEmpty() || !info.isFile()) {
            out.action = CommandLine::Action::usage_error;
            out.error = "--config: no such file: " + std_text(file);
        } else {
            // A relative path is resolved now, so a later change of the current directory cannot
            // alter its meaning.
            out.main_config = std_text(info.absoluteFilePath());
        }
    }
    return out;
}

std::string help_text() {
    Parser p;
    // Without an application object Qt cannot know the program's name; it is fixed.
    QString text = p.parser.helpText();
    const qsizetype line_end = text.indexOf('\n');
    text.replace(0, line_end, "Usage: orvane-studio [options]");
    return std_text(text);
}

std::string version_text() {
    return "orvane-studio " + std::string(APP_VERSION);
}

int answer_command_line(const CommandLine& command) {
    switch (command.action) {
        case CommandLine::Action::help:
            print(stdout, help_text());
            return 0;
        case CommandLine::Action::version:
            print(stdout, version_text());
            return 0;
        case CommandLine::Action::usage_error:
            print(stderr, "orvane-studio: " + command.error + "\n\n" + help_text());
            return USAGE_ERROR;
        case CommandLine::Action::run:
            break;
    }
    // Reached for run, which prints nothing. The caller has to look at the action, as help and
    // version give 0 too.
    return 0;
}

}  // namespace orvane
