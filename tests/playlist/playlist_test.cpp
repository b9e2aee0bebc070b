/*
 * Runs an application's playlist against the test scheduler's clock and a fake audio backend, then
 * checks which cues fired and when. The fixture replaces fire_cue with a recorder, so a step
 * leaves a name and a clock reading. Tests fill the entries, choose a mode, start the playlist and
 * then advance the clock or feed sound levels. File tests go through the scripted dialogs, whose
 * answers have to be queued before the call that asks for them.
 */
#include "playlist/playlist.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/fake_audio_backend.h"
#include "cues/playlist_entries.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "playlist/playlist_editor.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The time is the scheduler's absolute clock in milliseconds, so a test that starts later than 0
// has to subtract its own start.
struct Fired {
    std::string cue;
    double at;
};

class PlaylistTest : public testing::AppTest {
protected:
    PlaylistTest() {
        auto made = std::make_unique<testing::FakeAudioBackend>();
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty. The audio object owns the backend from then on.
        backend = made.get();
        backend->devices = {{0, "Mic", 1}};
        app->audio.use_backend(std::move(made));
        app->audio.preview_playlist_audio_input.set("Default");
        app->audio.preview_playlist_audio_gain.set(1.0);
        app->audio.master_audio_gain.set(1.0);
        // Gains of 1.0 and 1 ms envelopes let fed levels arrive unscaled; the smoothed value
        // expected in the sound mode test depends on that.
        app->audio.preview_playlist_audio_attack_ms.set(1);
        app->audio.preview_playlist_audio_release_ms.set(1);
        playlist().fire_cue = [this](const std::string& name) {
            fired.push_back({name, scheduler.monotonic_ms()});
            // What firing costs on a real machine: the clock moves on while it runs.
            if (fire_cost_ms > 0) scheduler.pause_ms(fire_cost_ms);
        };
        // Most cases fire names no library holds; the case about missing cues plugs it in.
        playlist().has_cue = {};
    }
    Playlist& playlist() { return app->playlist; }
    // Replaces the whole list by writing the field directly, with one beat for each entry, so only
    // the cue and the time vary between tests.
    void entries(std::initializer_list<std::pair<const char*, int>> list) {
        Json made = Json::array();
        for (const auto& [cue, ms] : list) made.push_back({{"cue", cue}, {"ms", ms}, {"beats", 1.0}});
        playlist().preview_playlist_entries = made;
    }
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    void feed_level(double value) { ASSERT_TRUE(backend->feed(testing::level_block(value))); }

    testing::FakeAudioBackend* backend = nullptr;
    std::vector<Fired> fired;
    // Milliseconds the clock moves on inside each fire_cue call. A value above zero shows whether
    // the next step is timed from the due time or from the end of firing.
    double fire_cost_ms = 0.0;
};

TEST_F(PlaylistTest, StartingWithoutNamedEntriesRunsNothing) {
    // Three entries that name no cue: a blank name, an object without a cue, and a value that is
    // not an object.
    playlist().preview_playlist_entries = Json::array({Json{{"cue", "  "}}, Json{{"ms", 100}}, 5});
    const std::size_t timers = scheduler.pending_timers();
    playlist().start_preview_playlist();
    EXPECT_FALSE(playlist().preview_playlist_running.get());
    EXPECT_EQ(app->status.get(), "Playlist empty. Add cues before starting.");
    // A refused start must not leave a timer behind.
    EXPECT_EQ(scheduler.pending_timers(), timers);
}

// Each delay counts from the time the step was due. Firing A at 0 costs 3 ms, yet B comes at 100
// and not at 103. C asks for 50 ms but lasts 100, from 2100 to 2200, because short times are
// raised to 100.
TEST_F(PlaylistTest, TimedStepsFireOnTheExactGridAndLoop) {
    entries({{"A", 100}, {"B", 2000}, {"C", 50}});
    fire_cost_ms = 3.0;
    playlist().start_preview_playlist();
    EXPECT_EQ(app->status.get(), "Playlist running.");
    scheduler.advance_ms(2350);
    std::vector<std::pair<std::string, double>> got;
    for (const Fired& f : fired) got.emplace_back(f.cue, f.at);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{
                       {"A", 0}, {"B", 100}, {"C", 2100}, {"A", 2200}, {"B", 2300}}));
    playlist().stop_preview_playlist();
    // An id of 0 means that no step timer is armed.
    EXPECT_EQ(playlist().preview_playlist_after_id, 0u);
}

TEST_F(PlaylistTest, BeatStepsKeepTheirGridForAnHour) {
    // The third case shows rounding best: a quarter beat at 128 BPM is 117.1875 ms, about 30720
    // steps an hour. Steps of a whole 117 ms would end some 5760 ms early, far outside the 1 ms
    // tolerance.
    struct Case {
        double bpm, beats, cost_ms;
    } cases[] = {{120, 1.0, 1.0}, {140, 1.0, 0.5}, {128, 0.25, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        fired.clear();
        fire_cost_ms = c.cost_ms;
        app->tempo.set_global_bpm(c.bpm);
        playlist().preview_playlist_mode.set(PlaylistMode::bpm);
        playlist().preview_playlist_entries = Json::array({Json{{"cue", "A"}, {"ms", 1500}, {"beats", c.beats}}});
        // The clock runs on from one case to the next, so times are measured from here.
        const double start = scheduler.monotonic_ms();
        playlist().start_preview_playlist();
        scheduler.advance_ms(3'600'000);
        playlist().stop_preview_playlist();
        // The beat is exact, and so is the grid.
        const double step = app->tempo.playlist_beat_ms(c.beats);
        ASSERT_GT(fired.size(), 1000u);
        // The first cue fires at the start itself, so the last index equals the number of whole
        // steps that have passed.
        const std::size_t n = fired.size() - 1;
        EXPECT_NEAR(fired[n].at - start, static_cast<double>(n) * step, 1.0);
        EXPECT_NEAR(static_cast<double>(n), 3'600'000 / step, 1.0);
    }
}

TEST_F(PlaylistTest, AStallResyncsInsteadOfBursting) {
    entries({{"A", 100}});
    playlist().start_preview_playlist();
    scheduler.advance_ms(150);
    scheduler.pause_ms(1000);  // the interface thread was blocked
    // A has fired at 0 and 100. While the clock jumped from 150 to 1150, ten steps fell due, from
    // 200 to 1100.
    const std::size_t before = fired.size();
    scheduler.advance_ms(0);
    // The bound below leaves room for one late step and up to three more in these 250 ms. The last
    // two steps must be a full 100 ms apart again.
    scheduler.advance_ms(250);
    // One late step at once, then the grid again from there: no catch-up of ten.
    EXPECT_LE(fired.size() - before, 4u);
    EXPECT_NEAR(fired.back().at - fired[fired.size() - 2].at, 100.0, 0.001);
}

TEST_F(PlaylistTest, SoundModeStepsOnRisingEdgesWithCooldownAndHysteresis) {
    entries({{"A", 100}, {"B", 100}, {"C", 100}});
    playlist().preview_playlist_mode.set(PlaylistMode::sound);
    playlist().start_preview_playlist();
    ASSERT_TRUE(playlist().preview_playlist_running.get());
    ASSERT_EQ(fired.size(), 1u) << "the first cue fires at start";
    feed_level(1.0);
    scheduler.advance_ms(25);
    EXPECT_EQ(fired.size(), 2u);
    // Smoothing 160 ms at a 25 ms poll: alpha 0.15625.
    feed_level(0.0);
    scheduler.advance_ms(25);
    // One poll moves the level by 0.15625 of the distance to 0.0. The result fits only if the
    // single poll at 1.0 had already brought the smoothed level to 1.0.
    EXPECT_NEAR(playlist().preview_playlist_peak_smoothed, 0.84375, 1e-9);
    // Still above threshold - hysteresis: no new edge however long it lasts.
    feed_level(0.6);
    // Twenty polls let the smoothed level sink from 0.84375 towards 0.6. It stays above 0.57, so
    // the trigger is not armed again.
    scheduler.advance_ms(500);
    EXPECT_EQ(fired.size(), 2u);
    // Falls below 0.57, rises again past the cooldown: the next cue.
    playlist().preview_playlist_peak_smoothed = 0.5;
    // Writing 0.5 into the smoothed level skips the slow decay, and feeding 0.5 holds it there for
    // the poll that rearms the trigger. The single poll at 0.9 must then fire. Damped like a fall,
    // it would reach only 0.5625, so a rise has to get through faster.
    feed_level(0.5);
    scheduler.advance_ms(25);
    feed_level(0.9);
    scheduler.advance_ms(25);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(PlaylistTest, LeavingSoundModeHandsOverToTheNewTiming) {
    entries({{"A", 300}, {"B", 300}});
    playlist().preview_playlist_mode.set(PlaylistMode::sound);
    playlist().start_preview_playlist();
    scheduler.advance_ms(40);
    // Sound mode has no step time pending, so the change itself has to arm one. A lasts 300 ms
    // from this moment, which puts B at 340, inside the 400 ms below.
    playlist().preview_playlist_mode.set(PlaylistMode::ms);
    scheduler.advance_ms(400);
    ASSERT_GE(fired.size(), 2u) << "the running playlist went on in ms mode";
    EXPECT_EQ(fired[1].cue, "B");
}

TEST_F(PlaylistTest, StopClosesTheSharedStreamOnlyAfterARunAndNeverDuringCalibration) {
    // The stream is opened here by the test and not by a playlist run, so the stop that follows
    // has no claim to it.
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());
    playlist().stop_preview_playlist();
    EXPECT_TRUE(backend->stream_open()) << "a stopped playlist does not own the stream";
    entries({{"A", 100}});
    playlist().preview_playlist_mode.set(PlaylistMode::sound);
    playlist().start_preview_playlist();
    app->audio.auto_calibrate_audio(2000);
    playlist().stop_preview_playlist();
    EXPECT_TRUE(backend->stream_open()) << "the calibration is still listening";
    playlist().start_preview_playlist();
    // This outlasts the 2000 ms calibration, so at the next stop nobody else is listening and the
    // stream may close.
    scheduler.advance_ms(2600);
    playlist().stop_preview_playlist();
    EXPECT_FALSE(backend->stream_open());
}

TEST_F(PlaylistTest, TheFileRoundTripsAndLoadsLeniently) {
    const fs::path path = home / "my_show_01.json";
    dialogs.answers = {path.string()};
    ASSERT_TRUE(playlist().new_preview_playlist_file());
    // The name comes from the file name, without its extension and with underscores turned into
    // spaces.
    EXPECT_EQ(playlist().preview_playlist_name.get(), "my show 01");
    EXPECT_EQ(app->status.get(), "New playlist created: my_show_01.json");
    entries({{"A", 120}, {"B", 4000}});
    dialogs.answers = {path.string()};
    ASSERT_TRUE(playlist().save_preview_playlist_as());
    const auto written = read_json_file(path.string());
    ASSERT_TRUE(written);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written->items()) keys.push_back(key);
    // The keys are compared as a sequence, so their order in the file matters as well as their
    // presence.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "mode", "bpm", "peak_threshold", "peak_cooldown_ms",
                                              "peak_smooth_ms", "entries"}));

    // Each value is repaired on its own instead of failing the load. An unknown mode becomes ms,
    // 500 BPM becomes 300, the cooldown is cut to 5000, the text "250" becomes a number and 99
    // beats become 64. The list is also accepted under the key preview_playlist_entries. The
    // unnamed stream closes at the end of the statement, so the text is on disk before the load.
    std::ofstream(path) << R"({"mode": " Strobe ", "bpm": 500, "peak_cooldown_ms": 1e9,
                              "preview_playlist_entries": [{"cue": " X ", "ms": "250", "beats": 99}]})";
    ASSERT_TRUE(playlist().load_preview_playlist(path.string()));
    EXPECT_EQ(playlist().preview_playlist_mode.get(), PlaylistMode::ms);
    EXPECT_DOUBLE_EQ(app->tempo.global_bpm.get(), 300.0);
    EXPECT_EQ(playlist().preview_playlist_peak_cooldown_ms.get(), 5000);
    EXPECT_EQ(playlist().preview_playlist_name.get(), "my show 01");
    EXPECT_EQ(playlist().preview_playlist_entries, Json::array({Json{{"cue", "X"}, {"ms", 250}, {"beats", 64.0}}}));
}

TEST_F(PlaylistTest, APlaylistTooLargeToReadBackIsNotWrittenAndSaysWhy) {
    const fs::path path = home / "huge.json";
    // The name alone fills the size limit, so the JSON around it is certain to push the file past
    // it.
    const std::string name(PLAYLIST_MAX_FILE_BYTES, 'x');
    entries({{name.c_str(), 120}});
    dialogs.answers = {path.string()};
    EXPECT_FALSE(playlist().save_preview_playlist_as());
    EXPECT_FALSE(fs::exists(path));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "error");
    EXPECT_NE(dialogs.shown.back().text.find("the console reads back"), std::string::npos) << dialogs.shown.back().text;
}

TEST_F(PlaylistTest, MissingCuesAndOverlongStepsAreNamedAtLoadAndMissingOnesWhenReached) {
    app->cues.store_cue("pad", Json::object());
    playlist().has_cue = [this](const std::string& name) { return app->cues.has_cue(name); };
    const fs::path path = home / "show.json";
    std::ofstream(path) << R"({"entries": [{"cue": "pad", "ms": 1e12}, {"cue": "Gone", "ms": 200},
                                           {"cue": "Gone", "ms": 300}, {"cue": "Also Gone"}]})";
    ASSERT_TRUE(playlist().load_preview_playlist(path.string(), true));
    // Gone is used by two entries but is reported once, and the names keep the order in which they
    // first appear.
    EXPECT_EQ(playlist().missing_cues(), (std::vector<std::string>{"Gone", "Also Gone"}));
    const std::string& status = app->status.get();
    EXPECT_NE(status.find("2 cues not in the cue library (dark steps): 'Gone' 'Also Gone'"), std::string::npos)
        << status;
    EXPECT_NE(status.find("1 step time over an hour"), std::string::npos) << status;
    EXPECT_EQ(playlist().preview_playlist_entries[0]["ms"], PLAYLIST_STEP_MAX_MS);
    playlist().start_preview_playlist();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].cue, "pad");
    // The first step's 1e12 ms was cut to the maximum, so this advance lands exactly on the second
    // step. Its cue is missing: fire_cue is not called, and the status names the cue instead.
    scheduler.advance_ms(PLAYLIST_STEP_MAX_MS);
    EXPECT_EQ(fired.size(), 1u);  // a dark step, named
    EXPECT_EQ(app->status.get(), "Playlist: cue 'Gone' is not in the cue library (a dark step).");
    playlist().stop_preview_playlist(false);
}

TEST_F(PlaylistTest, ALoadHandsItsOwnCopyToTheEditorThatFollowsAndNoneToOthers) {
    const fs::path path = home / "long.json";
    Json written = Json::array();
    // The padded names and absent beats make the load normalise each entry. Entry 8, checked
    // below, is written as " C1 " with 108 ms and comes out trimmed, with 1.0 beats.
    for (int n = 0; n < 1500; ++n) written.push_back({{"cue", " C" + std::to_string(n % 7) + " "}, {"ms", 100 + n}});
    std::ofstream(path) << Json{{"entries", written}}.dump();
    struct Case {
        const char* what;
        bool follows;
        int before;  // entries in the playlist and the editor before the load
    } cases[] = {
        {"an editor follows", true, 0},
        {"an editor follows a long list", true, 2000},
        {"nobody follows", false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json earlier = Json::array();
        for (int n = 0; n < c.before; ++n) earlier.push_back({{"cue", "Old"}, {"ms", 500}, {"beats", 1.0}});
        playlist().set_entries(earlier);
        PlaylistEditor editor;
        editor.load_from(playlist());
        bool offered = false;
        // Connected only after the earlier list is in place, so the flag reports the load alone.
        // The copy can be taken only while this signal is being delivered.
        const std::size_t watch = playlist().entries_changed.connect([&] {
            if (!c.follows) return;
            offered = true;
            editor.take_entries_from(playlist());
        });
        ASSERT_TRUE(playlist().load_preview_playlist(path.string(), true));
        // The callback refers to the editor and the flag, which end with this pass of the loop, so
        // it has to be disconnected before then.
        playlist().entries_changed.disconnect(watch);
        EXPECT_EQ(offered, c.follows);
        ASSERT_EQ(playlist().preview_playlist_entries.size(), 1500u);
        EXPECT_EQ(playlist().preview_playlist_entries[8], (Json{{"cue", "C1"}, {"ms", 108}, {"beats", 1.0}}));
        EXPECT_EQ(editor.entries, c.follows ? playlist().preview_playlist_entries : earlier);
        // Offered once, while the change is told; the editor's list is its own.
        EXPECT_FALSE(playlist().take_entries_copy());
        // Changing the editor's first row must leave the playlist at 100 ms, which shows that the
        // two lists share no storage.
        editor.set_time({0}, 900);
        EXPECT_EQ(playlist().preview_playlist_entries[0]["ms"], 100);
    }
}

TEST_F(PlaylistTest, HostileFilesAreRefusedWithNothingChanged) {
    const fs::path path = home / "hostile.json";
    // Past a limit the operator may raise, the refusal asks; unanswered, it leaves all as it was.
    struct Case {
        const char* what;
        std::function<void()> make;
        // The kind of the one dialog expected: "error" for a file that cannot be read, "choice"
        // where a limit could be raised, and "warning" for valid JSON that is not a playlist
        // object.
        const char* box;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "error"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, "error"},
        {"a sparse 200 MB file",
         [&] {
             std::ofstream(path) << "{}";
             fs::resize_file(path, 200u << 20);
         },
         "choice"},
        {"nesting 600 deep", [&] { std::ofstream(path) << std::string(600, '[') + std::string(600, ']'); }, "choice"},
        {"nesting past what raising reaches",
         [&] { std::ofstream(path) << std::string(5000, '[') + std::string(5000, ']'); }, "error"},
        {"invalid UTF-8", [&] { std::ofstream(path) << "{\"name\": \"\xff\xfe\"}"; }, "error"},
        {"an array", [&] { std::ofstream(path) << "[{\"cue\": \"A\"}]"; }, "warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // This removes a link itself and not its target. Without it, the next case would write
        // through the link into /dev/zero, or block while opening the FIFO, which has no reader.
        fs::remove(path, ec);
        c.make();
        entries({{"Keep", 500}});
        const Json before = playlist().preview_playlist_entries;
        dialogs.shown.clear();
        EXPECT_FALSE(playlist().load_preview_playlist(path.string()));
        EXPECT_EQ(playlist().preview_playlist_entries, before);
        // A refused file must not become the current one, or a later save could go to it.
        EXPECT_EQ(playlist().preview_playlist_file.get(), "");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, c.box);
        EXPECT_EQ(dialogs.shown[0].title, "Load Playlist");
    }
}

TEST_F(PlaylistTest, CloseCancelsItsTimers) {
    entries({{"A", 100}});
    playlist().start_preview_playlist();
    app->close();
    // Counted after closing, so the test asks only that no timer fires from here on. The playlist
    // was still running when the application closed.
    const std::size_t count = fired.size();
    scheduler.advance_ms(1000);
    EXPECT_EQ(fired.size(), count);
}

}  // namespace
}  // namespace orvane
