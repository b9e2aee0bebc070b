/*
 * Checks how a list of arguments turns into a run, help, version or usage-error action, how the
 * path given with --config is stored, and what the help and version texts hold. Each reading is
 * made from a list that starts with the program name.
 */
#include "ui/shell/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsTheOptionsAndRefusesEverythingElse) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This file has to exist, as the cases below expect a missing file and a folder to be refused
    // alike.
    const QString config = folder.filePath("show.json");
    // The stream is a temporary, so the file is closed and written by the end of this statement.
    std::ofstream(config.toStdString()) << "{}";
    struct Case {
        QStringList arguments;
        Action action;
        std::string error_part;
    };
    const std::vector<Case> cases = {
        {{}, Action::run, ""},
        {{"--help"}, Action::help, ""},
        {{"-h"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"-v"}, Action::version, ""},
        {{"--version", "--help"}, Action::help, ""},
        {{"--config", config}, Action::run, ""},
        {{"--config=" + config}, Action::run, ""},
        {{"--config"}, Action::usage_error, "Missing value"},
        {{"--config", folder.filePath("none.json")}, Action::usage_error, "no such file"},
        {{"--config", folder.path()}, Action::usage_error, "no such file"},
        {{"--bogus"}, Action::usage_error, "Unknown option 'bogus'"},
        {{"-x"}, Action::usage_error, "Unknown option"},
        {{"show.json"}, Action::usage_error, "Unexpected argument: show.json"},
        // Qt's own options are left for QApplication to read.
        {{"-platform", "offscreen", "-style", "Fusion", "-reverse"}, Action::run, ""},
    };
    for (const Case& c : cases) {
        const CommandLine got = read_command_line(QStringList{"orvane-studio"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(got.action, c.action) << what;
        EXPECT_NE(got.error.find(c.error_part), std::string::npos) << what << ": " << got.error;
        // Finding the expected part does not show that nothing else was reported, so a reading
        // that succeeds is also checked for leaving no error.
        if (c.action != Action::usage_error) {
            EXPECT_TRUE(got.error.empty()) << what;
        }
    }
}

TEST(CommandLine, TheConfigurationIsNamedByItsAbsolutePath) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::ofstream(folder.filePath("show.json").toStdString()) << "{}";
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back right after the reading,
    // before anything is compared.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const CommandLine got = read_command_line({"orvane-studio", "--config", "show.json"});
    QDir::setCurrent(before);
    EXPECT_EQ(got.main_config, QDir(folder.path()).absoluteFilePath("show.json").toStdString());
}

TEST(CommandLine, TheHelpNamesTheProgramAndEveryOption) {
    const std::string help = help_text();
    // A search backwards from position 0 can match at the very start or nowhere, so this tests the
    // first line of the help.
    EXPECT_EQ(help.rfind("Usage: orvane-studio [options]\n", 0), 0u) << help;
    for (const char* option : {"--help", "--version", "--config <FILE>"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.find("platform"), std::string::npos) << "Qt's options stay out of the help";
    EXPECT_EQ(version_text(), "orvane-studio 1.0");
}

}  // namespace
}  // namespace orvane
