#pragma once
// Feeds one main configuration file to load_main_config and checks what must hold
// whatever the file says: no exception, a box and an unchanged path on failure, values
// in range on success, and a saved copy that loads back to the same state.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/app.h"
#include "console/main_config.h"
#include "persistence/json_io.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace orvane::testing {

class ConfigProbe {
public:
    ConfigProbe() : app_(scheduler_, dialogs_) { app_.output.target_ip.set("127.0.0.1"); }

    bool load(const std::string& path) {
        const bool ok = app_.persistence.load_main_config(false, path);
        // Whatever the file named, nothing this process does may leave loopback.
        app_.output.target_ip.set("127.0.0.1");
        return ok;
    }
    App& app() { return app_; }
    const ScriptedDialogs& dialogs() const { return dialogs_; }

private:
    FakeScheduler scheduler_;
    ScriptedDialogs dialogs_;
    App app_;
};

inline Json comparable_payload(App& app) {
    Json payload = main_config_payload(app);
    payload["current_main_config_path"] = "";
    payload["target_ip"] = "";
    return payload;
}

// Empty when every check holds, else what failed. folder must exist.
inline std::string check_config_bytes(const std::filesystem::path& folder, std::string_view bytes) {
    const std::string path = (folder / "probe.json").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ConfigProbe probe;
    App& app = probe.app();
    bool loaded = false;
    try {
        loaded = probe.load(path);
    } catch (const std::exception& e) {
        return std::string("exception left load_main_config: ") + e.what();
    } catch (...) {
        return "exception left load_main_config";
    }
    if (!loaded) {
        const auto& shown = probe.dialogs().shown;
        if (shown.size() != 1 || shown[0].title != "Load Main Config" || shown[0].text.empty()) {
            return "a failed load did not show exactly one Load Main Config box";
        }
        if (!app.persistence.current_main_config_path.empty()) return "a failed load changed the current path";
        return "";
    }
    if (!probe.dialogs().shown.empty()) return "a successful load showed a box";
    if (app.persistence.current_main_config_path != path) return "a successful load did not make the file current";
    if (app.output.armed().get()) return "loading armed the output";
    for (FixtureModel& fixture : app.fixtures) {
        if (fixture.start() < 1 || fixture.start() > 512) return "a start address left 1..512";
        for (const auto& channel : fixture.vars) {
            const int v = channel.value->get();
            if (v < 0 || v > 255) return "channel " + channel.key + " holds " + std::to_string(v);
        }
        if (std::abs(fixture.ilda_x_offset.get()) > 127 || std::abs(fixture.ilda_y_offset.get()) > 127) {
            return "an ILDA offset left -127..127";
        }
        const int source = fixture.link_source.get();
        if (fixture.link_enabled.get() && (source < 0 || source > 3 || source == fixture.index)) {
            return "a link with an impossible source was made";
        }
    }
    const double bpm = app.tempo.global_bpm.get();
    if (!(bpm >= 30.0 && bpm <= 300.0)) return "the tempo left 30..300";

    // What was loaded, saved and loaded again is the same state.
    const Json first = comparable_payload(app);
    if (!app.persistence.save_main_config(true)) return "saving the loaded state failed";
    ConfigProbe again;
    if (!again.load(app.persistence.current_main_config_path)) return "the saved copy did not load";
    if (dump_json(comparable_payload(again.app())) != dump_json(first)) {
        return "save and load changed the state:\n" + dump_json(first) + "\n---\n" +
               dump_json(comparable_payload(again.app()));
    }
    return "";
}

}  // namespace orvane::testing
