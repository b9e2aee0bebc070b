#pragma once
// Closing while a save is still failing: the operator chooses to save elsewhere, to retry,
// or to quit and lose what is named.
namespace orvane {

class App;

inline constexpr const char* UNSAVED_TITLE = "Unsaved Work";
inline constexpr const char* SAVE_ELSEWHERE = "Save Elsewhere...";
inline constexpr const char* RETRY_SAVE = "Retry";
inline constexpr const char* QUIT_AND_LOSE = "Quit And Lose It";

// Saves the main configuration when it is saved on close, then asks until nothing is
// unsaved or the operator chose to lose it. True when the console may close; false keeps
// it open (the question was closed).
bool may_close_with_unsaved_work(App& app);

}  // namespace orvane
