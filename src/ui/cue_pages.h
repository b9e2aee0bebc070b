#pragma once
// Puts the Cue Builder and Cue Player pages into the main window and gives "Add Current
// To Cues" its command.
namespace orvane {

class CueBuilderPage;
class CueGridPage;
class MainWindow;

struct CuePages {
    CueBuilderPage* builder;
    CueGridPage* grid;
};
CuePages install_cue_pages(MainWindow& main);

}  // namespace orvane
