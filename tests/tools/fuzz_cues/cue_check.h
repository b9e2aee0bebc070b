#pragma once
// Feeds one cue file to load_session_cues and checks what must hold whatever the file
// says: no exception; a refused file shows one box and changes neither the library, nor
// the path, nor any file; a loaded one fires every record, normally and fast, without a
// channel or the grand master leaving 0..255, and saves to the same bytes it loads from.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/app.h"
#include "persistence/json_io.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace orvane::testing {

class CueProbe {
public:
    CueProbe() : app_(scheduler_, dialogs_) { app_.output.target_ip.set("127.0.0.1"); }
    App& app() { return app_; }
    ScriptedDialogs& dialogs() { return dialogs_; }

private:
    FakeScheduler scheduler_;
    ScriptedDialogs dialogs_;
    App app_;
};

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when every channel and the grand master lie in 0..255, else which one does not.
inline std::string out_of_range(App& app) {
    const int grand = app.output.grand().get();
    if (grand < 0 || grand > 255) return "the grand master holds " + std::to_string(grand);
    for (FixtureModel& fixture : app.fixtures) {
        for (const auto& channel : fixture.vars) {
            const int v = channel.value->get();
            if (v < 0 || v > 255) return fixture.name + " " + channel.key + " holds " + std::to_string(v);
        }
    }
    return "";
}

// Empty when every check holds, else what failed. folder must exist.
inline std::string check_cue_bytes(const std::filesystem::path& folder, std::string_view bytes) {
    const std::string path = (folder / "probe.json").string();
    const std::string own = (folder / "own.json").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CueProbe probe;
    App& app = probe.app();
    CueLibrary& cues = app.cues;
    // Odd sizes run under the 20-channel profile, so recall meets both channel maps.
    if (bytes.size() % 2 == 1) app.profile.load_mode("20CH");
    cues.store_cue("Before", cues.cue_from_current_state("Before", app.fixtures[0]));
    if (!cues.save_session_cues(true, own)) return "the probe's own file could not be written";
    const std::string library_before = dump_json(cues.records());
    const std::string own_before = file_bytes(own);

    bool loaded = false;
    try {
        loaded = cues.load_session_cues(false, path);
    } catch (const std::exception& e) {
        return std::string("exception left load_session_cues: ") + e.what();
    } catch (...) {
        return "exception left load_session_cues";
    }
    const auto& shown = probe.dialogs().shown;
    if (!loaded) {
        if (shown.size() != 1 || shown[0].title != "Load Session Cues" || shown[0].text.empty()) {
            return "a refused file did not show exactly one Load Session Cues box";
        }
        if (dump_json(cues.records()) != library_before) return "a refused file changed the library";
        if (cues.session_cues_file_path.get() != own || cues.library_file() != own) {
            return "a refused file changed the cue file in use";
        }
        if (file_bytes(path) != bytes) return "a refused file was changed";
        cues.store_cue("After", Json::object());
        if (file_bytes(path) != bytes) return "the save after a refused file wrote into it";
        if (file_bytes(own) == own_before) return "the save after a refused file missed the library's own file";
        return "";
    }
    if (!shown.empty()) return "a loaded file showed a box";
    if (cues.session_cues_file_path.get() != path || cues.library_file() != path) {
        return "a loaded file did not become the cue file in use";
    }

    const std::string loaded_dump = dump_json(cues.records());
    try {
        const Json records = cues.records();
        for (const auto& [name, record] : records.items()) {
            for (bool fast : {false, true}) {
                cues.apply_cue_snapshot(record, name, fast);
                const std::string range = out_of_range(app);
                if (!range.empty()) return "firing " + name + ": " + range;
            }
        }
    } catch (const std::exception& e) {
        return std::string("exception left apply_cue_snapshot: ") + e.what();
    } catch (...) {
        return "exception left apply_cue_snapshot";
    }
    if (dump_json(cues.records()) != loaded_dump) return "firing changed the library";

    // What was loaded, saved and loaded again is the same library, written the same way.
    if (!cues.save_session_cues(true)) return "saving the loaded library failed";
    const std::string saved = file_bytes(path);
    if (saved != loaded_dump) return "the saved file differs from the library";
    CueProbe again;
    if (!again.app().cues.load_session_cues(true, path)) return "the saved file did not load";
    if (dump_json(again.app().cues.records()) != loaded_dump) return "save and load changed the library";
    if (again.app().cues.size() != cues.size()) return "save and load changed the number of cues";
    return "";
}

}  // namespace orvane::testing
