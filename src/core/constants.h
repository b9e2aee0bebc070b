/*
 * Supplies the compile-time names, sizes and starting values that the rest of the program reads,
 * with no code that runs.
 */
#pragma once
// Program-wide names and numbers.
#include <array>
#include <string_view>

namespace orvane {

inline constexpr std::string_view APP_TITLE = "Orvane Studio Laser Control";
inline constexpr std::string_view APP_VERSION = "1.0";
// The standard Art-Net UDP port; receivers on the network expect it, so it is not a free choice.
inline constexpr int ARTNET_PORT = 6454;
// One DMX512 universe carries at most 512 slots.
inline constexpr int DMX_SLOTS = 512;
// Sizes the Fixtures array and bounds the index checks of the fixture links, so valid fixture
// indexes run from 0 to 3.
inline constexpr int FIXTURE_COUNT = 4;

inline constexpr std::string_view MAIN_CONFIG_FILE = "v7_main_config.json";
inline constexpr std::string_view SESSION_CUES_FILE = "v7_session_cues.json";
inline constexpr std::string_view PLAYLIST_CONFIG_FILE = "v7_playlist.json";
inline constexpr std::string_view APP_DATA_FOLDER_NAME = "Orvane Studio";
inline constexpr std::string_view DOCUMENTS_FOLDER_NAME = "Orvane";
inline constexpr std::string_view DEFAULTS_SUBDIR = "defaults";
inline constexpr std::string_view CONFIG_SUBDIR = "config";
inline constexpr std::string_view MIDI_SUBDIR = "midi";
inline constexpr std::string_view DEFAULT_MAIN_CONFIG_FILE = "main_config_default.json";
inline constexpr std::array<int, 4> APC40_PAGE_BUTTON_NOTES = {82, 83, 84, 85};
inline constexpr std::string_view SINGLE_INSTANCE_NAME = "Local\\OrvaneStudioSingleInstance";
inline constexpr std::string_view UPDATE_MANIFEST_PATH = "/latest.json";

// Seeds of the audio and peak settings.
struct SoundInstallDefaults {
    double peak_threshold = 0.62;
    int peak_cooldown_ms = 150;
    int peak_smooth_ms = 160;
    int peak_poll_ms = 25;
    std::string_view audio_input = "2: CABLE Output (VB-Audio Virtual ";
    double master_gain = 1.0192857142857144;
    double gain = 0.7;
    int attack_ms = 6;
    int release_ms = 131;
    double hysteresis = 0.05;
    double curve = 1.0;
    int low_mid_hz = 120;
    int mid_high_hz = 2140;
};
// Takes its values from the member initialisers above, so a seed is changed there.
inline constexpr SoundInstallDefaults SOUND_INSTALL_DEFAULTS{};

}  // namespace orvane
