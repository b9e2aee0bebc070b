#pragma once
// The MIDI Config window's mapping list: the live table of the profile's mappings, whose
// chosen row opens in the editor, and "DELETE SELECTED".
#include <QWidget>
#include <optional>
#include <string>

class QPushButton;

namespace orvane {

class App;
class MidiMappingTable;

class MidiMappingsBox : public QWidget {
public:
    MidiMappingsBox(App& app, QWidget* parent);

    void refresh();
    void highlight(const std::string& key);
    std::optional<std::string> selected_key() const;

private:
    void update_delete_button();

    App& app_;
    MidiMappingTable* table_ = nullptr;
    QPushButton* delete_btn_ = nullptr;
};

}  // namespace orvane
