// What every frame costs before it reaches the socket: the gated values of four
// fixtures, grand master and size inversion, and the ArtDmx encoding.
#include <benchmark/benchmark.h>

#include "console/app.h"
#include "core/artnet_packet.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace orvane {
namespace {

struct LitConsole {
    explicit LitConsole(std::string_view mode) {
        app.output.target_ip.set("127.0.0.1");
        app.profile.load_mode(mode);
        app.output.toggle_arm();
        app.output.restore_grand(200);
        for (FixtureModel& fixture : app.fixtures) {
            int n = 0;
            for (const auto& channel : fixture.vars) fixture.set(channel.key, 40 + 7 * n++);
            fixture.ilda_x_offset.set(12);
        }
        app.fixtures[1].set("group", 130);  // the ILDA offset gate takes effect
    }
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    App app{scheduler, dialogs};
};

void BM_BuildValues(benchmark::State& state, std::string_view mode) {
    LitConsole console(mode);
    for (auto _ : state) benchmark::DoNotOptimize(console.app.output.build_values());
}

void BM_BuildAndEncodeFrame(benchmark::State& state, std::string_view mode) {
    LitConsole console(mode);
    ArtDmxFrame packet{};
    int sequence = 1;
    for (auto _ : state) {
        const DmxFrame frame = console.app.output.build_values();
        encode_artdmx_frame(packet, 0, frame, sequence);
        sequence = sequence % 255 + 1;
        benchmark::DoNotOptimize(packet);
    }
}

BENCHMARK_CAPTURE(BM_BuildValues, 16ch, "16CH");
BENCHMARK_CAPTURE(BM_BuildValues, 20ch, "20CH");
BENCHMARK_CAPTURE(BM_BuildAndEncodeFrame, 16ch, "16CH");
BENCHMARK_CAPTURE(BM_BuildAndEncodeFrame, 20ch, "20CH");

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
