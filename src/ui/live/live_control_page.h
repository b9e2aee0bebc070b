#pragma once
// The Live Control page: the show strip, the notebook of the four fixture pages (its
// selection is the current fixture) and the master rail.
#include <QFrame>
#include <array>

class QPushButton;
class QTabWidget;

namespace orvane {

struct Host;
class MasterRail;

class LiveControlPage : public QFrame {
    Q_OBJECT
public:
    LiveControlPage(QWidget* parent, Host& host);

    QTabWidget* fixture_tabs() const { return fixture_tabs_; }
    // The empty frame a fixture's page is built into.
    QWidget* fixture_frame(int index) const;
    MasterRail* master_rail() const { return master_rail_; }

private:
    QWidget* build_show_strip();
    void build_fixture_tabs();

    Host& host_;
    QTabWidget* fixture_tabs_ = nullptr;
    std::array<QWidget*, 4> fixture_frames_{};
    MasterRail* master_rail_ = nullptr;
};

}  // namespace orvane
