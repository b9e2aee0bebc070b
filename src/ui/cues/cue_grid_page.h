#pragma once
// The Cue Player page: the bar of cue and playlist commands above a scrolling grid of
// coloured cue tiles, one per cue; a click on a tile fires its cue.
#include <QFrame>
#include <QPointer>
#include <map>
#include <string>

#include "core/views.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orvane {

class App;
struct Host;
class SafeScrollFrame;

class CueGridPage : public QFrame, public Views {
    Q_OBJECT
public:
    CueGridPage(QWidget* parent, Host& host);

    // Rebuilds every tile from the library. Old tiles go once the event that asked for
    // the rebuild is over, so a tile's own click may rebuild the grid under it.
    void refresh();
    void refresh_cue_views() override { refresh(); }
    // The combo box takes the library's names; a selection that is no cue any more goes.
    void refresh_selection_controls();
    // Restyles only the tile that was selected and the one that is.
    void refresh_button_selection_styles();

    const std::map<std::string, QPushButton*>& buttons() const { return buttons_; }
    QGridLayout* grid() const { return grid_; }
    QWidget* grid_frame() const { return grid_frame_; }
    QComboBox* selected_cue_combo() const { return combo_; }
    // The notice line above the tiles, when there is one.
    QLabel* notice() const { return notice_; }

private:
    QWidget* build_bar(QWidget* parent);
    QVBoxLayout* file_and_transport_rows(QWidget* bar);
    QVBoxLayout* selection_rows(QWidget* bar);
    void add_tile(int index, int count, const std::string& name, bool thumbnail);
    void style_tile(const std::string& name, bool selected);
    void learn_cue(const std::string& name);

    Host& host_;
    App& app_;
    SafeScrollFrame* scroll_ = nullptr;
    QPointer<QWidget> grid_frame_;
    QGridLayout* grid_ = nullptr;
    QLabel* notice_ = nullptr;
    QComboBox* combo_ = nullptr;
    std::map<std::string, QPushButton*> buttons_;
    std::string last_styled_;
};

}  // namespace orvane
