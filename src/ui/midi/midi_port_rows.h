#pragma once
// The MIDI Config window's port rows: the input and output port choices and their connect
// buttons, MIDI learn, the APC40 mode and the way to the MIDI Debug window. While it lives
// it shows the port lists the engine finds.
#include <QFrame>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;

namespace orvane {

class App;
struct Host;

class MidiPortRows : public QFrame {
public:
    MidiPortRows(Host& host, QWidget* parent);
    ~MidiPortRows() override;

private:
    void add_ports(QGridLayout* grid);
    void add_modes(QGridLayout* grid);
    void show_ports(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

    Host& host_;
    App& app_;
    QComboBox* inputs_ = nullptr;
    QComboBox* outputs_ = nullptr;
};

}  // namespace orvane
