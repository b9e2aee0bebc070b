#pragma once
// The MIDI Config window's content, its panes one above the other; while it lives it
// answers the engine's requests for the mapping table.
#include <QFrame>

#include "core/views.h"

namespace orvane {

struct Host;
class MidiMappingsBox;

class MidiConfigPanel : public QFrame, public Views {
public:
    MidiConfigPanel(Host& host, QWidget* window);
    ~MidiConfigPanel() override;

    void refresh_midi_mapping_table() override;
    void highlight_midi_mapping_row(const std::string& key) override;
    std::optional<std::string> current_selected_midi_mapping_key() override;

private:
    Host& host_;
    MidiMappingsBox* mappings_ = nullptr;
};

}  // namespace orvane
