/*
 * Puts the main window together and serves as the App's view of it. The constructor registers with
 * the App, builds the frames and tabs, then lets the page installers fill them and sets the
 * window's own commands. From then on the App's observables drive the labels and the Cue Builder
 * tab, while the operator's commands go the other way through the registry and the App. Pop-outs
 * are child windows, which the destructor deletes while the registry is still alive. A close
 * request passes through closeEvent(), which may refuse it; accepting it closes the App.
 */
#include "ui/shell/main_window.h"
#include "ui/shell/timing_note.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "console/unsaved_close.h"
#include "core/constants.h"
#include "core/guarded.h"
#include "core/text.h"
#include "persistence/window_geometry.h"
#include "ui/cues/cue_pages.h"
#include "ui/cues/cue_player_window.h"
#include "ui/live/live_control_page.h"
#include "ui/live/live_pages.h"
#include "ui/live/master_rail.h"
#include "ui/midi/midi_config_window.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/qt/close_signals.h"
#include "ui/qt/text.h"
#include "ui/settings/about_window.h"
#include "ui/settings/load_main_config_window.h"
#include "ui/settings/settings_window.h"
#include "ui/shell/color_bar.h"
#include "ui/shell/hotkeys.h"
#include "ui/shell/main_toolbar.h"
#include "ui/shell/manual_window.h"
#include "ui/shell/menus.h"
#include "ui/shell/page_shortcuts.h"
#include "ui/shell/screen_fit.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/bindings.h"
#include "ui/widgets/output_state_bar.h"
#include "ui/widgets/keyboard_aids.h"
#include "ui/widgets/save_warning.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// A page frame with the 6 px margins every page's content sits in.
QFrame* page_frame(QWidget* parent = nullptr) {
    auto* frame = new QFrame(parent);
    set_style(frame, "Dark.TFrame");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    return frame;
}

// A widget in a column with margins of its own.
QWidget* with_margins(QWidget* parent, QWidget* content, int left, int top, int right, int bottom) {
    auto* holder = new QWidget(parent);
    auto* margin = new QVBoxLayout(holder);
    margin->setContentsMargins(left, top, right, bottom);
    content->setParent(holder);
    margin->addWidget(content);
    return holder;
}

}  // namespace

MainWindow::MainWindow(App& app)
    : app_(app), commands_(this, app), popouts_(this, app), host_{app, commands_, popouts_, page_views_} {
    set_widget_app(this, &app_);
    app_.set_views(this);
    setWindowTitle(qt_text(APP_TITLE));
    apply_app_icon(this);
    // Full HD where there is room for it; a laptop's screen gets what it has.
    resize(fitted_to_screen(this, {1920, 1080}));
    load_startup_window_geometry(app_.persistence);
    install_styles(*qApp);
    install_keyboard_aids(*qApp);
    // build() makes the frames that install_pages() fills, so the two cannot be swapped.
    build();
    install_pages();
    install_window_commands();
    hotkeys_ = new ConsoleHotkeys(this, app_);
    popouts_.guarded_areas = [this] { return safety_areas(); };
    // The colour bar is built showing White; the fixtures may hold another colour already.
    sync_top_color_from_current();
}

MainWindow::~MainWindow() {
    // Pop-outs go first: their close handlers talk to the registry and the App.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Deleted here because the base class would do it only after commands_ and popouts_ were
        // destroyed. The loop runs over a list made beforehand, so removing children does not
        // disturb it.
        if (child->isWindow()) delete child;
    }
    app_.set_views(nullptr);
}

void MainWindow::build() {
    // An empty section means no topic was named; the active window then decides which one opens.
    build_menus(menuBar(), commands_, [this](const QString& section) {
        open_manual(host_, section.isEmpty() ? manual_section_for(QApplication::activeWindow(), this) : section);
    });
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    column->addWidget(build_status_strip(central));
    toolbar_ = new MainToolbar(central, app_, commands_);
    column->addWidget(with_margins(central, toolbar_, 8, 0, 8, 6));
    column->addWidget(build_notebook(central), 1);
    // The bottom bar comes last in the column and keeps its height: always visible.
    column->addWidget(with_margins(central, build_bottom_bar(central), 8, 0, 8, 4));
    // Comes after build_notebook(), which makes the tabs and the page this handler moves in and
    // out.
    follow<bool>(this, app_.cues.show_cue_builder_tab, [this](const bool&) { apply_cue_builder_tab_visibility(); });
}

// Top strip: the timing note at the left, the status line at the right.
QWidget* MainWindow::build_status_strip(QWidget* parent) {
    auto* strip = new QFrame(parent);
    set_style(strip, "Dark.TFrame");
    auto* strip_row = new QHBoxLayout(strip);
    strip_row->setContentsMargins(8, 6, 8, 6);
    strip_row->addWidget(make_timing_note(strip));
    strip_row->addWidget(new OutputStateBar(strip, app_));
    strip_row->addWidget(make_save_warning(strip, app_.persistence.saves.warning));
    strip_row->addStretch(1);
    status_label_ = new QLabel(strip);
    // Without this, a message that happens to contain markup would be rendered instead of shown as
    // it came.
    status_label_->setTextFormat(Qt::PlainText);
    set_style(status_label_, "Status.TLabel");
    status_label_->setAccessibleDescription("Status line");
    // The status line repeats what files and servers said: shown cleaned.
    follow<std::string>(status_label_, app_.status,
                        [this](const std::string& text) { status_label_->setText(qt_text(screen_text(text))); });
    strip_row->addWidget(status_label_);
    return strip;
}

QWidget* MainWindow::build_notebook(QWidget* parent) {
    tabs_ = new QTabWidget;
    tabs_->setObjectName("main_notebook");
    tabs_->setDocumentMode(true);
    install_page_shortcuts(this, tabs_);
    live_page_ = new LiveControlPage(nullptr, host_);
    pattern_tab_ = page_frame();
    cue_tab_ = page_frame();
    // Unlike the other pages this one starts outside the notebook, so the window is its parent and
    // it is hidden, or it would be drawn over the window's content.
    cue_builder_tab_ = page_frame(this);
    cue_builder_tab_->hide();
    adv_tab_ = page_frame();
    tabs_->addTab(live_page_, "Live Control");
    tabs_->addTab(pattern_tab_, "Pattern Library");
    tabs_->addTab(cue_tab_, "Cue Player");
    tabs_->addTab(adv_tab_, "Advanced DMX");
    App& app = app_;
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged.
    connect(tabs_, &QTabWidget::currentChanged, this,
            [&app](int) { ignoring_failures([&] { app.profile.schedule_preview_refresh(10); }); });
    build_advanced_frames();
    return with_margins(parent, tabs_, 8, 0, 8, 8);
}

void MainWindow::build_advanced_frames() {
    adv_tabs_ = new QTabWidget(adv_tab_);
    adv_tab_->layout()->addWidget(adv_tabs_);
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        // The margins are the inner notebook's; each page takes its view edge to edge.
        QFrame* page = page_frame();
        page->layout()->setContentsMargins(0, 0, 0, 0);
        advanced_pages_[static_cast<std::size_t>(i)] = page;
        adv_tabs_->addTab(page, qt_text(app_.fixtures[static_cast<std::size_t>(i)].name));
    }
}

QWidget* MainWindow::build_bottom_bar(QWidget* parent) {
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(6, 4, 6, 4);
    auto* output = new QLabel(card);
    set_style(output, "Reading.TLabel");
    bind_label(output, app_.output.output());
    row->addWidget(output, 1);
    auto* patch = new QLabel(card);
    set_style(patch, "Status.TLabel");
    bind_label(patch, app_.profile.patch);
    row->addWidget(patch);
    return card;
}

void MainWindow::install_pages() {
    install_live_pages(host_, *live_page_, advanced_pages_);
    install_cue_pages(host_, cue_tab_, cue_builder_tab_);
    install_pattern_selection_page(host_, pattern_tab_);
    install_settings_window_command(host_);
    install_main_config_commands(host_);
    install_about_command(host_);
    install_cue_player_commands(host_);
    install_midi_window_commands(host_);
}

void MainWindow::install_window_commands() {
    // Goes through close(), so the questions in closeEvent() are asked here as well.
    commands_.set(Command::exit, [this] { close(); });
    commands_.set(Command::toggle_arm, [this] { app_.output.toggle_arm(); });
    commands_.set(Command::panic, [this] { app_.output.panic(); });
}

QWidget* MainWindow::live_tab() const {
    return live_page_;
}

QTabWidget* MainWindow::fixture_tabs() const {
    return live_page_->fixture_tabs();
}

QWidget* MainWindow::fixture_tab(int index) const {
    return live_page_->fixture_frame(index);
}

QWidget* MainWindow::advanced_tab(int index) const {
    // Valid indexes run from 0 to FIXTURE_COUNT - 1; anything else, such as -1, gives null instead
    // of reading outside the array.
    return index >= 0 && index < FIXTURE_COUNT ? advanced_pages_[static_cast<std::size_t>(index)] : nullptr;
}

QMenu* MainWindow::menu(const QString& title) const {
    for (QAction* action : menuBar()->actions()) {
        // A menu title may carry an ampersand for its access key, so "&File" has to match "File".
        // Entries without a menu are skipped, and an unknown title gives null.
        if (action->menu() && QString(action->text()).remove('&') == title) return action->menu();
    }
    return nullptr;
}

// This and the toolbar accessors below reach through toolbar_ without a check, so they may be
// called only once build() has made it.
QPushButton* MainWindow::arm_btn() const {
    return toolbar_->arm_btn();
}
QPushButton* MainWindow::panic_btn() const {
    return toolbar_->panic_btn();
}
QPushButton* MainWindow::connect_btn() const {
    return toolbar_->connect_btn();
}
QPushButton* MainWindow::disconnect_btn() const {
    return toolbar_->disconnect_btn();
}
QLabel* MainWindow::toolbar_send_label() const {
    return toolbar_->send_label();
}
QPushButton* MainWindow::learn_midi_btn() const {
    return toolbar_->learn_midi_btn();
}
QFrame* MainWindow::quick_color_swatch() const {
    return toolbar_->color_bar()->swatch();
}
TopColorModeControl* MainWindow::top_color_control() const {
    return toolbar_->color_bar()->mode_control();
}
const std::vector<QPushButton*>& MainWindow::quick_color_buttons() const {
    return toolbar_->color_bar()->quick_buttons();
}
ChannelScale* MainWindow::grand_vertical() const {
    return live_page_->master_rail()->fader();
}
QSpinBox* MainWindow::grand_spin() const {
    return live_page_->master_rail()->spin();
}

void MainWindow::apply_cue_builder_tab_visibility() {
    if (!tabs_ || !cue_builder_tab_) return;
    const bool wanted = app_.cues.show_cue_builder_tab.get();
    // indexOf() gives -1 while the page is outside the notebook, so a call that asks for the
    // present state changes nothing.
    const int at = tabs_->indexOf(cue_builder_tab_);
    if (wanted && at < 0) {
        const int advanced = tabs_->indexOf(adv_tab_);
        if (advanced >= 0) {
            // Takes the place of Advanced DMX and pushes it along: with Live Control at 0, Pattern
            // Library 1, Cue Player 2 and Advanced DMX 3, Cue Builder becomes 3 and Advanced DMX
            // 4.
            tabs_->insertTab(advanced, cue_builder_tab_, "Cue Builder");
        } else {
            tabs_->addTab(cue_builder_tab_, "Cue Builder");
        }
    } else if (!wanted && at >= 0) {
        // Moves the operator to the Cue Player before the page goes, instead of leaving the choice
        // of the next tab to Qt.
        if (tabs_->currentIndex() == at) {
            const int cue_player = tabs_->indexOf(cue_tab_);
            // Without a Cue Player tab it picks one that is not being removed: 1 if the page sits
            // at 0, else 0.
            tabs_->setCurrentIndex(cue_player >= 0 ? cue_player : (at == 0 ? 1 : 0));
        }
        tabs_->removeTab(tabs_->indexOf(cue_builder_tab_));
        cue_builder_tab_->hide();  // kept with its content for the next showing
    }
}

void MainWindow::sync_top_color_from_current() {
    // The App receives this view early in the constructor, before the toolbar exists, so a call
    // may come too soon.
    if (toolbar_) toolbar_->color_bar()->sync_from_current();
}

void MainWindow::open_midi_window() {
    // Only when it is not open: opening an open pop-out would close it.
    if (!popouts_.find("midi_config")) orvane::open_midi_window(host_);
}

void MainWindow::destroy_windows() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // deleteLater() waits for the event loop, so a pop-out's own handler can lead here without
        // its window vanishing under it. The destructor deletes at once, as it cannot wait.
        if (child->isWindow()) child->deleteLater();
    }
}

std::string MainWindow::read_main_window_geometry() {
    return read_window_geometry(this);
}

void MainWindow::apply_main_window_geometry(const std::string& geometry) {
    // Applied first and corrected second: a stored position may lie on a screen that is no longer
    // attached.
    apply_window_geometry(this, geometry);
    keep_on_screen(this);
}

std::vector<std::pair<std::string, std::string>> MainWindow::open_popout_geometries() {
    return popouts_.open_geometries();
}

// The band from the window's top to the toolbar's bottom (state, ARM, PANIC) and the
// master rail's column, on the screen.
std::vector<QRect> MainWindow::safety_areas() const {
    std::vector<QRect> areas;
    if (!toolbar_) return areas;
    const QPoint top = frameGeometry().topLeft();
    const int bottom = toolbar_->mapToGlobal(QPoint(0, toolbar_->height())).y();
    // Both corners of a QRect lie inside it, hence the - 1: a frame at x 100 that is 1920 wide
    // ends at 2019.
    areas.emplace_back(QPoint(top.x(), top.y()), QPoint(top.x() + frameGeometry().width() - 1, bottom));
    const QWidget* rail = live_page_ ? live_page_->master_rail() : nullptr;
    if (rail && !rail->rect().isEmpty()) {
        const QPoint corner = rail->mapToGlobal(QPoint(0, 0));
        // Starts one pixel below the band, so the two areas do not overlap, and runs to the bottom
        // of the window's inside.
        areas.emplace_back(QPoint(corner.x(), bottom + 1), QPoint(corner.x() + rail->width() - 1, geometry().bottom()));
    }
    return areas;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Armed, the rig goes dark first; a save still failing is named and the operator
    // chooses. Closing either question keeps the window open. A close by signal has no
    // one to answer.
    const bool asks = !app_.closed() && !property(CLOSING_ON_SIGNAL).toBool();
    // The armed question comes first, and a refusal there skips the one about unsaved work.
    // Agreeing to it triggers the blackout at once, even if the second question then keeps the
    // window open.
    if (asks && (!may_close_while_armed() || !may_close_with_unsaved_work(app_))) {
        event->ignore();
        return;
    }
    // run_console() calls close() on the App again after the event loop ends, so it has to bear a
    // second call.
    app_.close();
    event->accept();
}

// Closing while armed asks first, with blackout as the answer ready; disarmed, it closes
// at once.
bool MainWindow::may_close_while_armed() {
    if (!app_.output.armed().get()) return true;
    const bool quit = app_.dialogs.ask_action(
        "Quit Orvane Studio", "The laser output is ARMED. Black out the rig and quit?", "Blackout and quit");
    // Only on a yes: refusing leaves the output as it was.
    if (quit) app_.output.panic();
    return quit;
}

}  // namespace orvane
