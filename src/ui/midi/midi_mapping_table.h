#pragma once
// The live table of a profile's mappings. Its content is rebuilt when the mappings change;
// the row of the control being moved is only restyled, at most every 50 ms, so a stream
// of knob messages costs two row restyles instead of a table rebuild per message.
#include <QTableWidget>
#include <QTimer>
#include <map>
#include <optional>
#include <string>

namespace orvane {

class MidiControl;

class MidiMappingTable : public QTableWidget {
    Q_OBJECT
public:
    MidiMappingTable(MidiControl& midi, QWidget* parent);

    // Rebuilds every row; selected (or else the current selection) stays selected.
    void rebuild(const std::optional<std::string>& selected = std::nullopt);
    // Marks key's row active, coalesced to one restyle per 50 ms.
    void mark_active(const std::string& key);
    // The first column of the first selected row, while there is one.
    std::optional<std::string> selected_key() const;

Q_SIGNALS:
    // The operator selected a row (never while rebuilding).
    void row_chosen(const QString& key, const QString& target);
    void selection_cleared();

private:
    // The operator's selection becomes the engine's selected key and the rows' colours.
    void follow_selection();
    void restyle_row(int row);
    void restyle_pending_active();

    MidiControl& midi_;
    bool refreshing_ = false;
    std::map<std::string, int> row_of_;
    std::string shown_active_;
    QTimer active_timer_;
};

}  // namespace orvane
