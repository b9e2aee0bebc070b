#pragma once
// Builds the Cue Builder and Cue Player pages into the frames the shell gives them and
// gives "Add Current To Cues" its command.
class QWidget;

namespace orvane {

class CueBuilderPage;
class CueGridPage;
struct Host;

struct CuePages {
    CueBuilderPage* builder;
    CueGridPage* grid;
};
CuePages install_cue_pages(Host& host, QWidget* cue_frame, QWidget* cue_builder_frame);

}  // namespace orvane
