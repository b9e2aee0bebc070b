#pragma once
// The ranges of the shared sound settings: every user of a setting clamps it to these.
#include <algorithm>

namespace orvane {

struct SettingRange {
    double low;
    double high;
};

inline constexpr SettingRange PEAK_THRESHOLD_RANGE{0.01, 1.0};
inline constexpr SettingRange PEAK_COOLDOWN_MS_RANGE{50, 5000};
inline constexpr SettingRange PEAK_SMOOTH_MS_RANGE{10, 5000};
inline constexpr SettingRange PEAK_POLL_MS_RANGE{10, 250};
// Stored and shown from -1.0; the analysis treats everything up to 0 as silence.
inline constexpr SettingRange MASTER_GAIN_STORED_RANGE{-1.0, 3.0};
inline constexpr SettingRange MASTER_GAIN_RANGE{0.0, 3.0};
inline constexpr SettingRange AUDIO_GAIN_RANGE{0.1, 20.0};
inline constexpr SettingRange ATTACK_MS_RANGE{1, 2000};
inline constexpr SettingRange RELEASE_MS_RANGE{1, 10000};
inline constexpr SettingRange HYSTERESIS_RANGE{0.0, 0.5};
inline constexpr SettingRange CURVE_RANGE{0.6, 3.0};
inline constexpr SettingRange LOW_MID_HZ_RANGE{40, 4000};
inline constexpr SettingRange MID_HIGH_HZ_RANGE{120, 12000};

inline double limit(double value, SettingRange range) {
    return std::clamp(value, range.low, range.high);
}

}  // namespace orvane
