/*
 * Builds the strip of controls above the cue grid as two rows, safety first and the zoom, toggles,
 * selector and cue commands below. The zoom boxes hold the grid's scale, which the owner reads
 * through zoom_x and zoom_y; no tile is drawn here, and a finished zoom edit or a chosen cue asks
 * for a redraw through the rebuild_grid action. The selected cue's name lives in the app, so the
 * selector both writes it and follows it.
 */
#include "ui/cues/cue_player_top_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "console/app.h"
#include "ui/cues/cue_player_layout.h"
#include "ui/host/guarded_command.h"
#include "ui/qt/text.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/output_state_bar.h"
#include "ui/widgets/save_warning.h"
#include "ui/widgets/styles.h"

namespace orvane {

// The add_ calls run in the order the controls appear. The zoom boxes are made before lock_, which
// is why set_zoom tests lock_ for null.
CuePlayerTopBar::CuePlayerTopBar(QWidget* parent, App& app, Actions actions)
    : QFrame(parent), app_(app), actions_(std::move(actions)) {
    set_style(this, "Card.TFrame");
    auto* rows = new QVBoxLayout(this);
    auto* safety = new QHBoxLayout;
    rows->addLayout(safety);
    add_safety(safety);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    add_zoom(row);
    add_toggles(row);
    add_selector(row);
    add_commands(row);
}

double CuePlayerTopBar::zoom_x() const {
    return zoom_x_->value();
}

double CuePlayerTopBar::zoom_y() const {
    return zoom_y_->value();
}

void CuePlayerTopBar::list_cues(const std::vector<std::string>& names) {
    // An emptied combo box makes the first item added to it current, so signals stay blocked until
    // the real selection is back. A selected name that is not listed gives index -1, which shows
    // no choice.
    QSignalBlocker quiet(selector_);
    selector_->clear();
    for (const std::string& name : names) selector_->addItem(qt_text(name));
    selector_->setCurrentIndex(
        selector_->findText(qt_text(app_.cues.selected_cue_name.get()), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CuePlayerTopBar::add_zoom(QHBoxLayout* row) {
    auto zoom_box = [&](const char* label) {
        row->addWidget(new QLabel(label, this));
        auto* spin = new QDoubleSpinBox(this);
        // The same limits as clamp_zoom, so the layout uses a value from these boxes unchanged.
        spin->setRange(0.5, 3.0);
        spin->setSingleStep(0.1);
        spin->setDecimals(2);
        spin->setValue(1.0);
        row->addWidget(spin);
        return spin;
    };
    zoom_x_ = zoom_box("Cue Box Zoom X");
    zoom_y_ = zoom_box("Cue Box Zoom Y");
    // A changed value is only copied to the other box while the lock is on; the rebuild waits for
    // editingFinished.
    connect(zoom_x_, &QDoubleSpinBox::valueChanged, this, [this](double v) { set_zoom(zoom_x_, zoom_y_, v); });
    connect(zoom_y_, &QDoubleSpinBox::valueChanged, this, [this](double v) { set_zoom(zoom_y_, zoom_x_, v); });
    // The bar is the timer's context, so a rebuild still waiting is dropped if the bar is
    // destroyed first.
    for (QDoubleSpinBox* spin : {zoom_x_, zoom_y_})
        // Deferred: editing also finishes when the focus moves, and no widget may be made
        // in the middle of a focus change.
        connect(spin, &QDoubleSpinBox::editingFinished, this,
                [this] { QTimer::singleShot(0, this, [this] { actions_.rebuild_grid(); }); });
}

void CuePlayerTopBar::add_toggles(QHBoxLayout* row) {
    lock_ = new QCheckBox("Lock X/Y Zoom Ratio", this);
    connect(lock_, &QCheckBox::toggled, this, [this](bool on) {
        // Locking takes X as the master: with X at 1.5 and Y at 0.8, both become 1.5 at once.
        // Unlocking leaves the values alone.
        if (on) set_zoom(zoom_x_, zoom_y_, zoom_x_->value());
    });
    row->addWidget(lock_);
    auto* show = new QCheckBox("Show Playlist", this);
    // Checked before the connect, so building the bar does not call show_playlist; CuePlayerWindow
    // makes its playlist pane only after this bar.
    show->setChecked(true);
    connect(show, &QCheckBox::toggled, this, [this](bool on) { actions_.show_playlist(on); });
    row->addWidget(show);
    auto* locks = new QCheckBox("Respect Locks", this);
    bind_check(locks, app_.cues.cue_respect_locks);
    row->addWidget(locks);
}

void CuePlayerTopBar::add_selector(QHBoxLayout* row) {
    auto* caption = new QLabel("Selected Cue", this);
    set_style(caption, "Caption.TLabel");
    row->addWidget(caption);
    selector_ = new QComboBox(this);
    selector_->setMinimumWidth(char_width(selector_, 16));
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector_->setMinimumContentsLength(20);
    // activated comes from the user's choice and not from setCurrentIndex, so the updates made by
    // follow below do not come back here as selections.
    connect(selector_, &QComboBox::activated, this, [this](int) {
        guarded(app_, "Select Cue", [&] {
            app_.cues.selected_cue_name.set(std_text(selector_->currentText()));
            app_.cue_grid.select_current_cue();
            actions_.rebuild_grid();
        });
    });
    follow<std::string>(selector_, app_.cues.selected_cue_name, [this](const std::string& name) {
        QSignalBlocker quiet(selector_);
        selector_->setCurrentIndex(selector_->findText(qt_text(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
    row->addWidget(selector_);
}

void CuePlayerTopBar::add_commands(QHBoxLayout* row) {
    add_button(row, "Select", [this] { select_chosen(); });
    add_button(row, "Rename", [this] { app_.cue_grid.rename_selected_cue(); });
    add_button(row, "Delete", [this] { app_.cue_grid.delete_selected_cue(); });
    row->addWidget(make_save_warning(this, app_.persistence.saves.warning));
    row->addStretch(1);
}

// The first row, which every width keeps whole: what the output does, and the controls
// that decide it, far from the cue commands.
void CuePlayerTopBar::add_safety(QHBoxLayout* row) {
    state_ = new OutputStateBar(this, app_);
    row->addWidget(state_);
    row->addStretch(1);
    QPushButton* enable = add_button(row, "Enable", [this] {
        // toggle_arm would disarm an armed output, hence the test. The state is read again
        // afterwards, so output starts only if arming took effect and it is not already running.
        if (!app_.output.armed().get()) app_.output.toggle_arm();
        if (app_.output.armed().get() && !app_.output.running()) app_.output.start_output();
    });
    set_style(enable, "Arm.TButton");
    panic_ = add_button(row, "PANIC BLACKOUT (SPACE)", [this] { app_.output.panic(); });
    set_style(panic_, "Panic.TButton");
}

QPushButton* CuePlayerTopBar::add_button(QHBoxLayout* row, const char* text, std::function<void()> command) {
    auto* button = new QPushButton(text, this);
    // Without keyboard focus, Space or Return cannot press the button, and a click leaves the
    // focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // text is kept as a bare pointer for the button's whole life, so callers must pass string
    // literals.
    connect(button, &QPushButton::clicked, this, [this, text, command] { guarded(app_, text, command); });
    row->addWidget(button);
    return button;
}

void CuePlayerTopBar::select_chosen() {
    // An empty selector keeps the name already selected, which is then selected again.
    if (!selector_->currentText().isEmpty()) app_.cues.selected_cue_name.set(std_text(selector_->currentText()));
    app_.cue_grid.select_current_cue();
    actions_.rebuild_grid();
}

void CuePlayerTopBar::set_zoom(QDoubleSpinBox* changed, QDoubleSpinBox* other, double value) {
    // Each setValue below that alters a box emits valueChanged and re-enters here; the guard ends
    // that inner call. Locked, X moving to 1.5 sets Y to 1.5, and Y's own signal returns at this
    // line.
    if (zoom_guard_ || !lock_ || !lock_->isChecked()) return;
    zoom_guard_ = true;
    const double clamped = clamp_zoom(value);
    changed->setValue(clamped);
    other->setValue(clamped);
    zoom_guard_ = false;
}

}  // namespace orvane
