// What the cue library costs at show size: saving and loading 1,000 full-state cues
// (about 3 MB), one fast-mode fire (the playlist's path), and importing 5,000 cues into a
// library of 5,000 with one save at the end. Runs in a fresh HOME; sends nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/app.h"
#include "persistence/json_io.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace {

using namespace orvane;
namespace fs = std::filesystem;

fs::path home;

struct Rig {
    Rig() : app(scheduler, dialogs) { app.output.target_ip.set("127.0.0.1"); }
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    App app;
};

// count full-state cues, each from a different look, named "{prefix} {n}".
std::vector<std::pair<std::string, Json>> full_state_cues(Rig& rig, int count, const std::string& prefix) {
    std::vector<std::pair<std::string, Json>> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        FixtureModel& fixture = rig.app.fixtures[static_cast<std::size_t>(n % 4)];
        fixture.set("graphic", n % 256, false, false);
        fixture.set("color", (n * 7) % 256, false, false);
        const std::string name = prefix + " " + std::to_string(n);
        out.emplace_back(name, rig.app.cues.cue_from_current_state(name, fixture));
    }
    return out;
}

// Stores every cue in one batch: one save at the end. The records move in, as an
// import's parsed records do.
void fill(Rig& rig, std::vector<std::pair<std::string, Json>> cues) {
    CueLibrary::ChangeBatch batch(rig.app.cues);
    for (auto& [name, record] : cues) rig.app.cues.store_cue(name, std::move(record));
}

void BM_Save1000FullStateCues(benchmark::State& state) {
    Rig rig;
    fill(rig, full_state_cues(rig, 1000, "Cue"));
    const std::string path = (home / "save.json").string();
    for (auto _ : state) {
        if (!rig.app.cues.save_session_cues(true, path)) state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_Save1000FullStateCues)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Load1000FullStateCues(benchmark::State& state) {
    const std::string path = (home / "load.json").string();
    {
        Rig writer;
        fill(writer, full_state_cues(writer, 1000, "Cue"));
        writer.app.cues.save_session_cues(true, path);
    }
    Rig rig;
    for (auto _ : state) {
        if (!rig.app.cues.load_session_cues(true, path)) state.SkipWithError("load failed");
    }
    state.counters["cues"] = static_cast<double>(rig.app.cues.size());
}
BENCHMARK(BM_Load1000FullStateCues)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The playlist's fire: fast recall of alternating cues, the rig stopped (no frame goes
// out); the counter shows the library neither changed nor saved.
void BM_FastFire(benchmark::State& state) {
    Rig rig;
    const auto cues = full_state_cues(rig, 2, "Fire");
    fill(rig, cues);
    int saves = 0;
    rig.app.cues.library_changed.connect([&] { ++saves; });
    std::size_t n = 0;
    for (auto _ : state) {
        const auto& [name, record] = cues[n++ % 2];
        benchmark::DoNotOptimize(rig.app.cues.apply_cue_snapshot(record, name, true));
    }
    state.counters["library_writes"] = saves;
}
BENCHMARK(BM_FastFire)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Import: 5,000 cues into 5,000, half of them replacing cues of the same name, then one save.
void BM_Import5000Into5000(benchmark::State& state) {
    Rig source;
    auto existing = full_state_cues(source, 5000, "Cue");
    auto incoming = full_state_cues(source, 2500, "Cue");
    auto fresh = full_state_cues(source, 2500, "New");
    incoming.insert(incoming.end(), fresh.begin(), fresh.end());
    const std::string path = (home / "import.json").string();
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>();
        fill(*rig, existing);
        rig->app.cues.save_session_cues(true, path);
        auto batch = incoming;
        state.ResumeTiming();
        fill(*rig, std::move(batch));
        state.PauseTiming();
        if (rig->app.cues.size() != 7500) state.SkipWithError("wrong library size");
        rig.reset();  // tearing the library down is not part of the import
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_Import5000Into5000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    // Nothing this program does may touch the real user's files.
    std::string pattern = (fs::temp_directory_path() / "orvane_cue_bench_XXXXXX").string();
    home = ::mkdtemp(pattern.data());
    ::setenv("HOME", home.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
