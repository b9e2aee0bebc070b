/*
 * Checks the store of automation settings, one entry per fixture and effect under a key such as
 * "2:strobe". Entries appear on first request or while a snapshot loads, and that order carries
 * over into the saved JSON. Saving trims and clamps the values and leaves out an entry with an
 * unreadable number, while loading judges each field by itself, so one bad value does not cost its
 * neighbours.
 */
#include "playlist/effect_auto_config.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/channel_tables.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

TEST(EffectAutoConfig, MadeOnFirstUseWithTheDefaults) {
    EffectAutoConfigs configs;
    EXPECT_EQ(EffectAutoConfigs::effect_auto_config_key(2, "strobe"), "2:strobe");
    EffectAutoConfig& made = configs.ensure_effect_auto_config(2, "strobe");
    // Equal addresses show that the second request returns the stored entry and not a copy.
    EXPECT_EQ(&made, &configs.ensure_effect_auto_config(2, "strobe"));
    EXPECT_EQ(configs.size(), 1u);
    EXPECT_EQ(dump_json(configs.effect_auto_snapshot()), R"({
  "2:strobe": {
    "mode": "manual",
    "bpm_mult": 1.0,
    "peak_threshold": 0.35,
    "peak_cooldown_s": 0.25,
    "release_s": 0.08,
    "peak_band": "full"
  }
})");
}

TEST(EffectAutoConfig, SnapshotKeepsCreationOrderCleansAndLimits) {
    EffectAutoConfigs configs;
    for (int fixture = 0; fixture < 4; ++fixture) {
        for (std::string_view key : {"color_flow", "gradient", "wave_x", "scale", "strobe"}) {
            configs.ensure_effect_auto_config(fixture, key);
        }
    }
    EffectAutoConfig& odd = configs.ensure_effect_auto_config(0, "gradient");
    odd.mode.set("  BPM ");
    // Each number lies outside its range and is saved at the nearer limit: 40 becomes 16, 0
    // becomes 0.01, 9 becomes 5 and 0.001 becomes 0.03.
    odd.bpm_mult.set(40);
    odd.peak_threshold.set(0);
    odd.peak_cooldown_s.set(9);
    odd.release_s.set(0.001);
    odd.peak_band.set(" ");
    configs.ensure_effect_auto_config(3, "strobe").bpm_mult.set(std::nan(""));  // an unreadable field

    const Json snapshot = configs.effect_auto_snapshot();
    // Four fixtures times five effects make 20 entries, less the one with the NaN multiplier.
    EXPECT_EQ(snapshot.size(), 19u);
    EXPECT_FALSE(snapshot.contains("3:strobe"));
    EXPECT_EQ(snapshot.begin().key(), "0:color_flow");
    // Each fixture adds five entries, so index 5 is the first of fixture 1.
    EXPECT_EQ(std::next(snapshot.begin(), 5).key(), "1:color_flow");
    EXPECT_EQ(snapshot["0:gradient"], Json::parse(R"({"mode": "bpm", "bpm_mult": 16.0, "peak_threshold": 0.01,
        "peak_cooldown_s": 5.0, "release_s": 0.03, "peak_band": "full"})"));
}

TEST(EffectAutoConfig, LoaderTakesEachFieldOnItsOwn) {
    EffectAutoConfigs configs;
    // Differs from the default of 1.0, so the check below can tell a value left alone from one
    // reset.
    configs.ensure_effect_auto_config(0, "scale").bpm_mult.set(2.0);
    configs.load_effect_auto_snapshot(Json::parse(R"({
        "2:strobe": {"peak_cooldown_ms": 400, "release_ms": "90", "mode": "BPM "},
        "0:scale": {"bpm_mult": "abc", "peak_threshold": 7, "peak_band": " LOW", "extra": 1},
        "1:wave_x": {"peak_cooldown_s": 0.5, "peak_cooldown_ms": 4000, "release_s": null, "release_ms": 100},
        "+03:gradient": {"mode": ""},
        "x:strobe": {"mode": "peak"},
        "nocolon": {"mode": "peak"},
        "1:color_flow": "not an object"
    })"));
    // The entry that existed before the load stays first and the new ones follow in the order of
    // the JSON. "+03" is read as fixture 3; a bad fixture, a missing colon or a value that is no
    // object makes no entry.
    EXPECT_EQ(configs.keys(), (std::vector<std::string>{"0:scale", "2:strobe", "1:wave_x", "3:gradient"}));
    const EffectAutoConfig& strobe = *configs.find("2:strobe");
    // With no seconds given, the milliseconds are converted, even from text: 400 gives 0.4 and
    // "90" gives 0.09.
    EXPECT_DOUBLE_EQ(strobe.peak_cooldown_s.get(), 0.4);
    EXPECT_DOUBLE_EQ(strobe.release_s.get(), 0.09);
    EXPECT_EQ(strobe.mode.get(), "bpm");
    const EffectAutoConfig& scale = *configs.find("0:scale");
    EXPECT_EQ(scale.bpm_mult.get(), 2.0);  // no number: left as it was
    EXPECT_EQ(scale.peak_threshold.get(), 1.0);
    EXPECT_EQ(scale.peak_band.get(), "low");
    EXPECT_EQ(scale.mode.get(), "manual");
    const EffectAutoConfig& wave = *configs.find("1:wave_x");
    EXPECT_EQ(wave.peak_cooldown_s.get(), 0.5);  // seconds win over milliseconds
    EXPECT_EQ(wave.release_s.get(), 0.08);       // present but no number: the milliseconds are not used
    EXPECT_EQ(configs.find("3:gradient")->mode.get(), "manual");

    configs.load_effect_auto_snapshot(Json::array({1, 2}));  // ignored
    configs.load_effect_auto_snapshot("x");
    EXPECT_EQ(configs.size(), 4u);
}

TEST(EffectAutoConfig, SnapshotRoundTrips) {
    EffectAutoConfigs first;
    EffectAutoConfig& a = first.ensure_effect_auto_config(1, "strobe");
    // Every field of this entry differs from its default and lies within its limits, so a field
    // lost on the way would show.
    a.mode.set("peak");
    a.bpm_mult.set(0.75);
    a.peak_threshold.set(0.42);
    a.peak_cooldown_s.set(1.35);
    a.release_s.set(0.2);
    a.peak_band.set("mid");
    // Made after fixture 1, so the compared text would also reveal a store that sorted its keys.
    first.ensure_effect_auto_config(0, "scale").mode.set("bpm");
    EffectAutoConfigs second;
    second.load_effect_auto_snapshot(Json::parse(dump_json(first.effect_auto_snapshot())));
    EXPECT_EQ(dump_json(second.effect_auto_snapshot()), dump_json(first.effect_auto_snapshot()));
}

}  // namespace
}  // namespace orvane
