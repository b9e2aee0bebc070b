#include "ui/cues/cue_player_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <sstream>

#include "console/app.h"
#include "core/guarded.h"
#include "core/text.h"
#include "cues/cue_tiles.h"
#include "playlist/playlist_editor.h"
#include "ui/cues/cue_player_layout.h"
#include "ui/host/commands.h"
#include "ui/host/guarded_command.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/host/popouts.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/learnable.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"
#include "ui/widgets/tile_mouse.h"

namespace orvane {
namespace {

constexpr const char* KEY = "cue_player";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* yellow(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QString("color: %1;").arg(palette::YELLOW));
    return label;
}

class CuePlayerWindow : public QFrame, public Views {
public:
    CuePlayerWindow(Host& host, QWidget* window) : QFrame(window), host_(host), app_(host.app) {
        set_style(this, "Dark.TFrame");
        editor_.load_from(app_.playlist);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(8, 8, 8, 8);
        outer->addWidget(top_bar());
        auto* body = new QHBoxLayout;
        playlist_panel_ = playlist_panel();
        body->addWidget(playlist_panel_);
        body->addWidget(grid_panel(), 1);
        outer->addLayout(body, 1);

        entries_watch_ = app_.playlist.entries_changed.connect([this] { take_over_entries(); });
        library_watch_ = app_.cues.library_changed.connect([this] { ++cues_revision_; });
        host_.views.add(this);
        refresh_available(true);
        refresh_playlist_table({}, true);
        render_grid(true);
        grid_timer_.setSingleShot(true);
        connect(&grid_timer_, &QTimer::timeout, this, [this] { grid_poll(); });
        grid_timer_.start(650);
        meter_timer_.setSingleShot(true);
        connect(&meter_timer_, &QTimer::timeout, this, [this] { meter_tick(); });
        meter_timer_.start(0);
    }

    ~CuePlayerWindow() override {
        app_.playlist.entries_changed.disconnect(entries_watch_);
        app_.cues.library_changed.disconnect(library_watch_);
        host_.views.remove(this);
    }

    void refresh_cue_views() override {
        ++cues_revision_;
        refresh_available(false);
        render_grid(false);
    }

    // What the tests and the benchmark drive.
    PlaylistEditor& editor() { return editor_; }
    void render_grid(bool force);
    QGridLayout* grid() const { return grid_; }
    int tile_count() const { return static_cast<int>(buttons_.size()); }

private:
    QWidget* top_bar();
    QWidget* playlist_panel();
    QWidget* grid_panel();
    void commit(bool silent = true, bool to_disk = true);
    void reload_working_state();
    void take_over_entries();
    void refresh_available(bool force);
    void refresh_playlist_table(PlaylistEditor::Rows select, bool force);
    PlaylistEditor::Rows selected_rows() const;
    std::vector<std::string> selected_available() const;
    void edit_times(const PlaylistEditor::Rows& rows);
    void edit_beats(const PlaylistEditor::Rows& rows);
    void fire(const std::string& name);
    void restyle_selection();
    void grid_poll();
    void meter_tick();
    void set_zoom(QDoubleSpinBox* changed, QDoubleSpinBox* other, double value);

    Host& host_;
    App& app_;
    PlaylistEditor editor_;
    QDoubleSpinBox* zoom_x_ = nullptr;
    QDoubleSpinBox* zoom_y_ = nullptr;
    QCheckBox* lock_ = nullptr;
    bool zoom_guard_ = false;
    QComboBox* selector_ = nullptr;
    QWidget* playlist_panel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QListWidget* available_ = nullptr;
    QTableWidget* table_ = nullptr;
    QComboBox* mode_ = nullptr;
    QFrame* meter_bar_ = nullptr;
    QLabel* meter_text_ = nullptr;
    SafeScrollFrame* scroll_ = nullptr;
    QWidget* grid_frame_ = nullptr;
    QGridLayout* grid_ = nullptr;
    std::string grid_signature_;
    std::vector<std::string> available_names_;
    std::string table_signature_;
    std::map<std::string, std::pair<QPushButton*, std::string>> buttons_;
    std::string last_styled_;
    QTimer grid_timer_;
    QTimer meter_timer_;
    std::size_t entries_watch_ = 0;
    std::size_t library_watch_ = 0;
    // Library changes seen, and the one the cues' part of the grid signature was made at.
    std::uint64_t cues_revision_ = 1;
    std::uint64_t signed_revision_ = 0;
    std::string cue_signature_;
    bool committing_ = false;
};

QWidget* CuePlayerWindow::top_bar() {
    auto* bar = new QFrame(this);
    set_style(bar, "Card.TFrame");
    auto* row = new QHBoxLayout(bar);
    auto zoom_box = [&](const char* label) {
        row->addWidget(new QLabel(label, bar));
        auto* spin = new QDoubleSpinBox(bar);
        spin->setRange(0.5, 3.0);
        spin->setSingleStep(0.1);
        spin->setDecimals(2);
        spin->setValue(1.0);
        row->addWidget(spin);
        return spin;
    };
    zoom_x_ = zoom_box("Cue Box Zoom X");
    zoom_y_ = zoom_box("Cue Box Zoom Y");
    connect(zoom_x_, &QDoubleSpinBox::valueChanged, this, [this](double v) { set_zoom(zoom_x_, zoom_y_, v); });
    connect(zoom_y_, &QDoubleSpinBox::valueChanged, this, [this](double v) { set_zoom(zoom_y_, zoom_x_, v); });
    for (QDoubleSpinBox* spin : {zoom_x_, zoom_y_})
        // Deferred: editing also finishes when the focus moves, and no widget may be made
        // in the middle of a focus change.
        connect(spin, &QDoubleSpinBox::editingFinished, this,
                [this] { QTimer::singleShot(0, this, [this] { render_grid(true); }); });
    lock_ = new QCheckBox("Lock X/Y Zoom Ratio", bar);
    connect(lock_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) set_zoom(zoom_x_, zoom_y_, zoom_x_->value());
    });
    row->addWidget(lock_);
    auto* show = new QCheckBox("Show Playlist", bar);
    show->setChecked(true);
    connect(show, &QCheckBox::toggled, this, [this](bool on) { playlist_panel_->setVisible(on); });
    row->addWidget(show);
    auto* locks = new QCheckBox("Respect Locks", bar);
    bind_check(locks, app_.cues.cue_respect_locks);
    row->addWidget(locks);
    row->addWidget(yellow(bar, "Selected Cue"));
    selector_ = new QComboBox(bar);
    selector_->setMinimumWidth(char_width(selector_, 16));
    selector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector_->setMinimumContentsLength(28);
    connect(selector_, &QComboBox::activated, this, [this](int) {
        guarded(app_, "Select Cue", [&] {
            app_.cues.selected_cue_name.set(selector_->currentText().toStdString());
            app_.cue_grid.select_current_cue();
            render_grid(true);
        });
    });
    follow<std::string>(selector_, app_.cues.selected_cue_name, [this](const std::string& name) {
        QSignalBlocker quiet(selector_);
        selector_->setCurrentIndex(selector_->findText(q(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
    row->addWidget(selector_);
    auto add = [&](const char* text, std::function<void()> command) {
        auto* button = new QPushButton(text, bar);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, text, command] { guarded(app_, text, command); });
        row->addWidget(button);
        return button;
    };
    add("Select", [this] {
        if (!selector_->currentText().isEmpty())
            app_.cues.selected_cue_name.set(selector_->currentText().toStdString());
        app_.cue_grid.select_current_cue();
        render_grid(true);
    });
    add("Rename", [this] { app_.cue_grid.rename_selected_cue(); });
    add("Delete", [this] { app_.cue_grid.delete_selected_cue(); });
    row->addStretch(1);
    add("Blackout", [this] { app_.output.panic(); });
    add("Enable", [this] {
        if (!app_.output.armed().get()) app_.output.toggle_arm();
        if (app_.output.armed().get() && !app_.output.running()) app_.output.start_output();
    });
    return bar;
}

void CuePlayerWindow::set_zoom(QDoubleSpinBox* changed, QDoubleSpinBox* other, double value) {
    if (zoom_guard_ || !lock_ || !lock_->isChecked()) return;
    zoom_guard_ = true;
    const double clamped = clamp_zoom(value);
    changed->setValue(clamped);
    other->setValue(clamped);
    zoom_guard_ = false;
}

QWidget* CuePlayerWindow::playlist_panel() {
    auto* panel = new QGroupBox(" PLAYLIST ", this);
    set_style(panel, "Panel.TLabelframe");
    panel->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(panel);

    auto* name_row = new QHBoxLayout;
    name_row->addWidget(yellow(panel, "Playlist Name"));
    name_ = new QLineEdit(q(editor_.name), panel);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.name = text.toStdString(); });
    name_row->addWidget(name_, 1);
    column->addLayout(name_row);

    auto* files = new QGridLayout;
    auto file_button = [&](const char* text, int r, int c, std::function<void()> command) {
        auto* button = new QPushButton(text, panel);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, text, command] { guarded(app_, text, command); });
        files->addWidget(button, r, c);
        return button;
    };
    file_button("Load Cues", 0, 0, [this] { app_.cues.load_session_cues_from_file(); });
    file_button("Save Cues", 0, 1, [this] { app_.cues.save_session_cues(false); });
    file_button("New Cue File", 0, 2, [this] { app_.cues.new_session_cues_file(); });
    file_button("New Playlist", 1, 0, [this] {
        if (app_.playlist.new_preview_playlist_file(false)) reload_working_state();
    });
    file_button("Load Playlist", 1, 1, [this] {
        if (app_.playlist.load_preview_playlist(std::nullopt, false)) reload_working_state();
    });
    file_button("Save Playlist As", 1, 2, [this] {
        commit();
        app_.playlist.save_preview_playlist_as(editor_.entries, false);
    });
    auto* start = new QPushButton("Start Playlist", panel);
    make_learnable_button(start, app_, "action:playlist_start", "Playlist Start", [this] {
        guarded(app_, "Start Playlist", [&] {
            commit();
            app_.playlist.start_preview_playlist();
        });
    });
    auto* stop = new QPushButton("Stop Playlist", panel);
    make_learnable_button(stop, app_, "action:playlist_stop", "Playlist Stop", [this] {
        guarded(app_, "Stop Playlist", [&] {
            app_.playlist.stop_preview_playlist(false);
            app_.status.set("Playlist stopped.");
        });
    });
    set_style(stop, "PlaylistStop.TButton");
    follow<bool>(start, app_.playlist.preview_playlist_running, [start](const bool& running) {
        set_style(start, running ? "PlaylistStartOn.TButton" : "PlaylistStartOff.TButton");
    });
    files->addWidget(start, 0, 3);
    files->addWidget(stop, 1, 3);
    column->addLayout(files);

    column->addWidget(yellow(panel, "Available Cues (multi-select)"));
    available_ = new QListWidget(panel);
    available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    available_->setMinimumWidth(char_width(available_, 28));
    // Seven rows where the window has room; a 720 px window gets fewer.
    available_->setMaximumHeight(available_->fontMetrics().lineSpacing() * 7 + 8);
    available_->setMinimumHeight(available_->fontMetrics().lineSpacing() * 3 + 8);
    available_->setStyleSheet(QString("QListWidget { background: #02060a; color: %1; border: 1px solid #263846; }"
                                      "QListWidget::item:selected { background: #27496d; color: white; }")
                                  .arg(palette::TEXT));
    connect(available_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto names = selected_available();
        if (!names.empty()) app_.cues.select_cue(names.front(), false);
    });
    column->addWidget(available_);

    column->addWidget(yellow(panel, "Playlist Entries"));
    table_ = new QTableWidget(0, 3, panel);
    table_->setHorizontalHeaderLabels({"Cue", "Time (ms)", "Beats"});
    table_->setColumnWidth(0, 210);
    table_->setColumnWidth(1, 90);
    table_->setColumnWidth(2, 72);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setProperty(STYLE_PROPERTY, "Playlist.Treeview");
    table_->setMaximumHeight(table_->verticalHeader()->defaultSectionSize() * 9 +
                             table_->horizontalHeader()->sizeHint().height() + 4);
    table_->setMinimumHeight(table_->verticalHeader()->defaultSectionSize() * 3 +
                             table_->horizontalHeader()->sizeHint().height() + 4);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        guarded(app_, "Playlist", [&] {
            if (column == 1) edit_times({row});
            if (column == 2) edit_beats({row});
        });
    });
    column->addWidget(table_, 1);

    auto* commands = new QGridLayout;
    int at = 0;
    auto command = [&](const char* text, std::function<void()> run) {
        auto* button = new QPushButton(text, panel);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, text, run] { guarded(app_, text, run); });
        commands->addWidget(button, at / 4, at % 4);
        commands->setColumnStretch(at % 4, 1);
        ++at;
    };
    command("Add >>", [this] {
        const auto names = selected_available();
        if (names.empty()) return;
        const auto added = editor_.add(names);
        refresh_playlist_table({*added.rbegin()}, true);
        commit();
    });
    command("Add All", [this] {
        if (available_names_.empty()) return;
        const auto added = editor_.add(available_names_);
        refresh_playlist_table({*added.rbegin()}, true);
        commit();
    });
    command("Remove", [this] {
        editor_.remove(selected_rows());
        refresh_playlist_table({}, true);
        commit();
    });
    command("Move Up", [this] {
        refresh_playlist_table(editor_.move_up(selected_rows()), true);
        commit();
    });
    command("Move Down", [this] {
        refresh_playlist_table(editor_.move_down(selected_rows()), true);
        commit();
    });
    command("Edit Time", [this] { edit_times(selected_rows()); });
    command("Edit Beats", [this] { edit_beats(selected_rows()); });
    command("Play Selected", [this] {
        const auto rows = selected_rows();
        if (!rows.empty()) {
            fire(editor_.entries[static_cast<std::size_t>(*rows.begin())]["cue"].get<std::string>());
        } else if (const auto names = selected_available(); !names.empty()) {
            fire(names.front());
        }
    });
    command("Reset From Config", [this] { reload_working_state(); });
    command("Save Main Config", [this] { commit(false, true); });
    column->addLayout(commands);

    auto* defaults = new QHBoxLayout;
    defaults->addWidget(new QLabel("Default ms", panel));
    auto* default_ms = new QSpinBox(panel);
    default_ms->setRange(100, 60000);
    default_ms->setValue(editor_.default_ms);
    connect(default_ms, &QSpinBox::valueChanged, this, [this](int v) { editor_.default_ms = v; });
    defaults->addWidget(default_ms);
    defaults->addWidget(new QLabel("Default beats", panel));
    auto* default_beats = new QDoubleSpinBox(panel);
    default_beats->setRange(0.25, 64.0);
    default_beats->setSingleStep(0.25);
    default_beats->setValue(editor_.default_beats);
    connect(default_beats, &QDoubleSpinBox::valueChanged, this, [this](double v) { editor_.default_beats = v; });
    defaults->addWidget(default_beats);
    defaults->addStretch(1);
    column->addLayout(defaults);

    auto* timing = new QHBoxLayout;
    timing->addWidget(new QLabel("Mode", panel));
    mode_ = new QComboBox(panel);
    mode_->addItems({"ms", "bpm", "sound"});
    mode_->setCurrentText(q(std::string(playlist_mode_text(editor_.mode))));
    connect(mode_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        editor_.mode = parse_playlist_mode(text.toStdString()).value_or(PlaylistMode::ms);
        meter_timer_.start(0);
    });
    timing->addWidget(mode_);
    timing->addWidget(new QLabel("BPM", panel));
    auto* bpm = new QDoubleSpinBox(panel);
    bpm->setRange(30.0, 300.0);
    bpm->setSingleStep(0.1);
    bpm->setKeyboardTracking(false);
    follow<double>(bpm, app_.tempo.global_bpm, [bpm](const double& v) {
        QSignalBlocker quiet(bpm);
        bpm->setValue(v);
    });
    connect(bpm, &QDoubleSpinBox::valueChanged, this, [this](double v) { app_.tempo.set_global_bpm(v); });
    timing->addWidget(bpm);
    auto* tap = new QPushButton("Tap", panel);
    tap->setFocusPolicy(Qt::NoFocus);
    connect(tap, &QPushButton::clicked, this, [this] { guarded(app_, "Tap", [&] { app_.tempo.tap_bpm(); }); });
    timing->addWidget(tap);
    timing->addStretch(1);
    column->addLayout(timing);

    auto* peaks = new QHBoxLayout;
    peaks->addWidget(new QLabel("Peak Thr", panel));
    auto* threshold = new QDoubleSpinBox(panel);
    threshold->setRange(0.01, 1.0);
    threshold->setSingleStep(0.01);
    threshold->setValue(editor_.peak_threshold);
    connect(threshold, &QDoubleSpinBox::valueChanged, this, [this](double v) { editor_.peak_threshold = v; });
    peaks->addWidget(threshold);
    auto whole = [&](const char* label, int low, int high, int& field) {
        peaks->addWidget(new QLabel(label, panel));
        auto* spin = new QSpinBox(panel);
        spin->setRange(low, high);
        spin->setSingleStep(10);
        spin->setValue(field);
        connect(spin, &QSpinBox::valueChanged, this, [&field](int v) { field = v; });
        peaks->addWidget(spin);
    };
    whole("Cooldown", 50, 5000, editor_.peak_cooldown_ms);
    whole("Smooth Out", 10, 5000, editor_.peak_smooth_ms);
    peaks->addStretch(1);
    column->addLayout(peaks);

    auto* meter = new QHBoxLayout;
    meter->addWidget(new QLabel("Live Peak", panel));
    auto* trough = new QFrame(panel);
    trough->setFixedSize(172, 16);
    trough->setStyleSheet("QFrame { background: #101820; border: 1px solid #2a3a47; }");
    meter_bar_ = new QFrame(trough);
    meter_bar_->setGeometry(1, 1, 0, 14);
    meter->addWidget(trough);
    meter_text_ = new QLabel("0.00", panel);
    meter_text_->setStyleSheet(QString("color: %1;").arg(palette::CYAN));
    meter->addWidget(meter_text_);
    meter->addStretch(1);
    column->addLayout(meter);
    return panel;
}

QWidget* CuePlayerWindow::grid_panel() {
    auto* panel = new QGroupBox(" LIVE CUE GRID ", this);
    set_style(panel, "Panel.TLabelframe");
    panel->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(panel);
    scroll_ = new SafeScrollFrame(panel);
    auto* content = new QVBoxLayout(scroll_->inner());
    content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll_);
    return panel;
}

void CuePlayerWindow::commit(bool silent, bool to_disk) {
    committing_ = true;
    editor_.commit_to(app_.playlist);
    committing_ = false;
    if (to_disk) app_.persistence.save_main_config(silent);
}

void CuePlayerWindow::reload_working_state() {
    editor_.load_from(app_.playlist);
    name_->setText(q(editor_.name));
    mode_->setCurrentText(q(std::string(playlist_mode_text(editor_.mode))));
    refresh_available(true);
    refresh_playlist_table({}, true);
}

// The playlist's entries changed elsewhere: the working list follows, so the next commit
// cannot write stale names back.
void CuePlayerWindow::take_over_entries() {
    if (committing_) return;
    const auto rows = selected_rows();
    editor_.entries = app_.playlist.clean_preview_playlist_entries();
    refresh_available(false);
    refresh_playlist_table(rows, false);
}

void CuePlayerWindow::refresh_available(bool force) {
    const std::vector<std::string> names = app_.cues.cue_names();
    if (names == available_names_ && !force) return;
    available_names_ = names;
    {
        QSignalBlocker quiet(selector_);
        selector_->clear();
        for (const std::string& name : names) selector_->addItem(q(name));
        const int at =
            selector_->findText(q(app_.cues.selected_cue_name.get()), Qt::MatchExactly | Qt::MatchCaseSensitive);
        selector_->setCurrentIndex(at);
    }
    const auto chosen = selected_available();
    QSignalBlocker quiet(available_);
    available_->clear();
    for (const std::string& name : names) available_->addItem(q(name));
    for (const std::string& name : chosen)
        for (QListWidgetItem* item : available_->findItems(q(name), Qt::MatchExactly | Qt::MatchCaseSensitive))
            item->setSelected(true);
}

void CuePlayerWindow::refresh_playlist_table(PlaylistEditor::Rows select, bool force) {
    select = editor_.valid(select);
    std::ostringstream signature;
    for (const Json& entry : editor_.entries)
        signature << entry.value("cue", "") << '\x1f' << entry.value("ms", 0) << '\x1f'
                  << std::round(entry.value("beats", 1.0) * 1000) << '\x1e';
    for (int row : select) signature << row << ',';
    if (signature.str() == table_signature_ && !force) return;
    table_signature_ = signature.str();
    QSignalBlocker quiet(table_);
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(editor_.entries.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const Json& entry = editor_.entries[static_cast<std::size_t>(r)];
        const QString cells[] = {q(entry.value("cue", "")), QString::number(entry.value("ms", 0)),
                                 QString::number(entry.value("beats", 1.0), 'f', 2)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    for (int row : select)
        table_->selectionModel()->select(table_->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

PlaylistEditor::Rows CuePlayerWindow::selected_rows() const {
    PlaylistEditor::Rows rows;
    if (!table_ || !table_->selectionModel()) return rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows.insert(index.row());
    return rows;
}

std::vector<std::string> CuePlayerWindow::selected_available() const {
    std::vector<std::string> names;
    if (!available_) return names;
    for (int r = 0; r < available_->count(); ++r)
        if (available_->item(r)->isSelected()) names.push_back(available_->item(r)->text().toStdString());
    return names;
}

void CuePlayerWindow::edit_times(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    const int first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("ms", 1500);
    const auto answer = app_.dialogs.ask_number("Playlist Time", "Entry time in ms:", first, 100, 600000);
    if (!answer) return;
    editor_.set_time(rows, static_cast<int>(std::lround(*answer)));
    refresh_playlist_table(rows, true);
    commit();
}

void CuePlayerWindow::edit_beats(const PlaylistEditor::Rows& rows) {
    if (rows.empty()) return;
    const double first = editor_.entries[static_cast<std::size_t>(*rows.begin())].value("beats", 1.0);
    const auto answer = app_.dialogs.ask_number("Playlist Beats", "Entry length in beats:", first, 0.25, 64.0);
    if (!answer) return;
    editor_.set_beats(rows, *answer);
    refresh_playlist_table(rows, true);
    commit();
}

void CuePlayerWindow::fire(const std::string& name) {
    app_.cues.select_cue(name, false);
    app_.cue_grid.fire_cue(name);
    restyle_selection();
}

void CuePlayerWindow::render_grid(bool force) {
    const int viewport = scroll_->canvas()->viewport()->width();
    const int visible = std::max(420, viewport > 0 ? viewport : 900);
    const double zx = clamp_zoom(zoom_x_->value()), zy = clamp_zoom(zoom_y_->value());
    // The cues' part is recomputed only after the library told of a change: the poll
    // checks every 650 ms, and walking 5,000 records each time costs milliseconds.
    if (cues_revision_ != signed_revision_) {
        static const Json no_record = Json::object();
        cue_signature_.clear();
        for (const std::string& name : app_.cues.cue_names()) {
            const Json* record = app_.cues.find_cue(name);
            const Json& cue = record && record->is_object() ? *record : no_record;
            const CuePreviewSpec thumb = cue_preview_spec(cue);
            cue_signature_ += name;
            cue_signature_ += '\x1f';
            cue_signature_ += cue_color(cue);
            for (int field : {thumb.group, thumb.graphic, thumb.size, thumb.effect, thumb.color_value}) {
                cue_signature_ += '\x1f';
                cue_signature_ += std::to_string(field);
            }
            cue_signature_ += '\x1e';
        }
        signed_revision_ = cues_revision_;
    }
    std::string signature = cue_signature_;
    signature += std::to_string(visible) + ':' + std::to_string(std::lround(zx * 100)) + ':' +
                 std::to_string(std::lround(zy * 100));
    if (signature == grid_signature_ && !force) {
        restyle_selection();
        return;
    }
    grid_signature_ = std::move(signature);
    const std::vector<std::string> names = app_.cues.cue_names();

    // The old tiles go once the event that asked for the rebuild is over: a tile's own
    // click may be what rebuilds the grid.
    if (grid_frame_) {
        grid_frame_->hide();
        grid_frame_->deleteLater();
    }
    buttons_.clear();
    grid_frame_ = new QWidget(scroll_->inner());
    grid_ = new QGridLayout(grid_frame_);
    grid_->setSpacing(10);
    const int count = static_cast<int>(names.size());
    if (count == 0) {
        auto* empty = new QLabel("No cues saved yet.", grid_frame_);
        empty->setStyleSheet(QString("color: %1;").arg(palette::MUTED));
        grid_->addWidget(empty, 0, 0);
    } else {
        const CuePlayerLayout layout = cue_player_layout(visible, zx, zy);
        const bool thumbnails = cue_thumbnails_shown(count);
        int offset = 0;
        if (!thumbnails) {
            auto* notice = new QLabel(QString("%1 cues loaded. Thumbnails are hidden for smoother control.").arg(count),
                                      grid_frame_);
            notice->setStyleSheet(QString("color: %1;").arg(palette::MUTED));
            grid_->addWidget(notice, 0, 0, 1, layout.columns);
            offset = 1;
        }
        const std::string selected = app_.cue_grid.selected_cue_name();
        for (int i = 0; i < count; ++i) {
            const std::string& name = names[static_cast<std::size_t>(i)];
            const Json* record = app_.cues.find_cue(name);
            const Json cue = record ? *record : Json();
            auto* tile = new QFrame(grid_frame_);
            set_style(tile, "Card.TFrame");
            tile->setProperty("fires", true);
            auto* column = new QVBoxLayout(tile);
            column->setContentsMargins(5, 5, 5, 5);
            auto* clicks = new TileMouse(
                tile, [this, name] { guarded(app_, "Fire Cue", [&] { fire(name); }); },
                [this, name] {
                    guarded(app_, "MIDI learn", [&] { app_.midi.start_midi_learn("cue:" + name, "Cue " + name); });
                });
            tile->installEventFilter(clicks);
            if (thumbnails) {
                auto* preview = new PatternPreview(tile, layout.thumb_width, layout.thumb_height);
                const CuePreviewSpec thumb = cue_preview_spec(cue);
                preview->draw(thumb.group, thumb.graphic, thumb.color, thumb.effect, thumb.size, thumb.color_value,
                              false);
                preview->setProperty("fires", true);
                preview->setProperty("learns", true);
                preview->installEventFilter(clicks);
                column->addWidget(preview, 0, Qt::AlignHCenter);
            }
            const std::string colour = cue_color(cue);
            auto* button = new QPushButton(q(name), tile);
            button->setProperty("learns", true);
            button->setProperty("chosen", name == selected);
            button->setFocusPolicy(Qt::NoFocus);
            button->setStyleSheet(
                QString("QPushButton { background: %1; color: %2; border: 2px outset %1; font: bold %3pt \"%4\";"
                        " padding: %5px %6px; }"
                        "QPushButton:pressed { background: %7; color: #000000; }"
                        "QPushButton[chosen=\"true\"] { border: 3px inset %7; }")
                    .arg(q(colour), q(cue_text_color(colour)))
                    .arg(layout.font_size)
                    .arg(palette::FONT_FAMILY)
                    .arg(layout.pad_y)
                    .arg(layout.pad_x)
                    .arg(palette::YELLOW));
            button->installEventFilter(clicks);
            connect(button, &QPushButton::clicked, this,
                    [this, name] { guarded(app_, "Fire Cue", [&] { fire(name); }); });
            column->addWidget(button);
            grid_->addWidget(tile, offset + i / layout.columns, i % layout.columns);
            buttons_[name] = {button, colour};
        }
        for (int c = 0; c < std::min(count, layout.columns); ++c) grid_->setColumnStretch(c, 1);
        last_styled_ = selected;
    }
    grid_->setRowStretch(grid_->rowCount(), 1);
    scroll_->inner()->layout()->addWidget(grid_frame_);
    refresh_available(false);
    restyle_selection();
}

void CuePlayerWindow::restyle_selection() {
    const std::string selected = app_.cue_grid.selected_cue_name();
    if (selected == last_styled_) return;
    for (const std::string& name : {last_styled_, selected}) {
        const auto it = buttons_.find(name);
        if (it == buttons_.end()) continue;
        QPushButton* button = it->second.first;
        button->setProperty("chosen", name == selected);
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    last_styled_ = selected;
}

void CuePlayerWindow::grid_poll() {
    QWidget* window = this->window();
    if (window && window->isVisible()) {
        render_grid(false);
        grid_timer_.start(650);
    } else {
        grid_timer_.start(900);
    }
}

void CuePlayerWindow::meter_tick() {
    QWidget* window = this->window();
    if (!window || !window->isVisible()) {
        meter_timer_.start(300);
        return;
    }
    const bool sound = editor_.mode == PlaylistMode::sound;
    const bool running = app_.playlist.preview_playlist_running.get();
    if (sound && !app_.audio.audio_stream_open()) app_.audio.start_audio_peak_monitor();
    const double level = sound || running ? std::clamp(app_.audio.read_audio_peak_latest(), 0.0, 1.0) : 0.0;
    meter_text_->setText(QString::number(level, 'f', 2));
    const char* colour = level < 0.6 ? "#2cd36f" : level < 0.85 ? "#f0c84a" : "#ff5656";
    meter_bar_->setGeometry(1, 1, static_cast<int>(std::lround(170 * level)), 14);
    meter_bar_->setStyleSheet(QString("background: %1; border: 0;").arg(colour));
    meter_timer_.start(sound ? 50 : running ? 90 : 180);
}

}  // namespace

void open_cue_player_window(Host& host) {
    QWidget* window = host.popouts.make_popout("Orvane Studio Cue Player / Playlist", "1920x1080", KEY, false);
    if (!window) return;
    if (auto* popout = qobject_cast<Popout*>(window)) popout->hide_on_close = true;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CuePlayerWindow(host, window));
    window->setMinimumSize(1280, 720);
    window->show();
}

int render_cue_player_grid(QWidget* window, bool force) {
    if (!window) return -1;
    // The panel is the window's own child; a deep search would walk every tile and
    // blur what the caller measures.
    for (QFrame* frame : window->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* panel = dynamic_cast<CuePlayerWindow*>(frame)) {
            panel->render_grid(force);
            return panel->tile_count();
        }
    }
    return -1;
}

void install_cue_player_commands(Host& host) {
    App& app = host.app;
    host.commands.set(Command::open_cue_player,
                      [&host] { guarded(host.app, "Cue Player", [&] { open_cue_player_window(host); }); });
    host.commands.set(Command::playlist_start,
                      [&app] { guarded(app, "Start Playlist", [&] { app.playlist.start_preview_playlist(); }); });
    host.commands.set(Command::playlist_stop,
                      [&app] { guarded(app, "Stop Playlist", [&] { app.playlist.stop_preview_playlist(); }); });
    host.commands.set(Command::new_playlist,
                      [&app] { guarded(app, "New Playlist", [&] { app.playlist.new_preview_playlist_file(false); }); });
}

}  // namespace orvane
