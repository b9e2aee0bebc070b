#pragma once
// A console on virtual time whose every file runner waits on a held disk.
#include <memory>

#include "console/config_fixture.h"
#include "console/held_disk.h"

namespace orvane::testing {

class HeldFilesTest : public ConfigTest {
protected:
    void hold_every_file() {
        const MakeSaveExecutor make = [this] { return std::make_unique<HeldExecutor>(disk); };
        app->cues.use_file_executors(make);
        app->playlist.use_file_executors(make);
        app->persistence.use_file_executors(make);
        app->midi.use_file_executors(make);
    }
    // Lets the held work run and hands its outcomes to the interface thread.
    void let_the_disk_run() {
        for (int round = 0; round < 8 && disk.run_all() > 0; ++round) scheduler.run_posted();
    }
    // The App's runners wait on the disk while they end, so it ends first.
    ~HeldFilesTest() override { app.reset(); }
    HeldDisk disk;
};

}  // namespace orvane::testing
