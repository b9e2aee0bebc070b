/*
 * Lets tests put files into the data folders before an App starts or loads, and read back what it
 * wrote. The paths are built from the fixture's home folder, the free functions move raw bytes,
 * and the dialogs shown so far can be searched by kind and title.
 */
#pragma once
// An App on virtual time whose data folders live in a fresh home folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "support/app_fixture.h"

namespace orvane::testing {

// Binary mode keeps the bytes as they are, so texts compare exactly. A file that cannot be opened
// gives an empty string, not an error.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::filesystem::path& path, const std::string& text) {
    // An output stream does not create folders, so the parents are made first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class ConfigTest : public AppTest {
protected:
    std::filesystem::path config_dir() const { return home / "Documents" / "Orvane" / "config"; }
    std::filesystem::path working_file() const { return config_dir() / "v7_main_config.json"; }
    std::filesystem::path default_file() const {
        return home / "Documents" / "Orvane" / "defaults" / "main_config_default.json";
    }
    // Writes data to name in the config folder and returns the path.
    std::string write_config(const std::string& name, const Json& data) {
        const auto path = config_dir() / name;
        spit(path, dump_json(data));
        return path.string();
    }
    // Takes the text as it stands, so it can also write content that is not valid JSON.
    std::string write_config_text(const std::string& name, const std::string& text) {
        const auto path = config_dir() / name;
        spit(path, text);
        return path.string();
    }
    // Parsing throws on a file that does not exist, since its empty text is not JSON.
    Json read(const std::filesystem::path& path) { return Json::parse(slurp(path)); }
    bool boxed(const std::string& kind, const std::string& title) const {
        for (const auto& shown : dialogs.shown) {
            if (shown.kind == kind && shown.title == title) return true;
        }
        return false;
    }
};

}  // namespace orvane::testing
