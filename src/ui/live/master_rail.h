#pragma once
// The master rail beside the fixture pages: the grand master fader, its number field and
// the FULL / 50% / OUT buttons, all learnable.
#include <QGroupBox>

class QSpinBox;

namespace orvane {

class App;
class ChannelScale;

class MasterRail : public QGroupBox {
    Q_OBJECT
public:
    MasterRail(QWidget* parent, App& app);

    ChannelScale* fader() const { return fader_; }
    QSpinBox* spin() const { return spin_; }

private:
    void build_fader();
    void build_buttons();

    App& app_;
    ChannelScale* fader_ = nullptr;
    QSpinBox* spin_ = nullptr;
};

}  // namespace orvane
