/*
 * Builds the main window, runs its named commands and passes the App's view calls on to the pages.
 * Controls and functions meet by name in command_controls_ and commands_; either may come first,
 * as both steps refresh the enabled state. View calls go to the objects in page_views_ in the
 * order they were added. _build() makes the tab frames before the installers that fill them.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "console/app.h"
#include "core/constants.h"
#include "persistence/window_geometry.h"
#include "ui/about_window.h"
#include "ui/cue_player_window.h"
#include "ui/app_context.h"
#include "ui/app_icon.h"
#include "ui/bindings.h"
#include "ui/cue_pages.h"
#include "ui/hotkeys.h"
#include "ui/learnable.h"
#include "ui/live_pages.h"
#include "ui/load_main_config_window.h"
#include "ui/midi_config_window.h"
#include "ui/pattern_selection_page.h"
#include "ui/settings_window.h"
#include "ui/styles.h"

namespace orvane {
namespace {

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A page frame with the 6 px margins every page's content sits in.
QFrame* page_frame(QWidget* parent = nullptr) {
    auto* frame = new QFrame(parent);
    set_style(frame, "Dark.TFrame");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    return frame;
}

}  // namespace

// The window registers itself with the App before building, so view calls can arrive while
// page_views_ is still empty; the forwarding loops then do nothing. The command installers follow
// _build(), and set_command() enables the controls already attached under their names.
MainWindow::MainWindow(App& app) : app_(app), popouts_(this, app) {
    set_widget_app(this, &app_);
    app_.set_views(this);
    setWindowTitle(text_of(APP_TITLE));
    apply_app_icon(this);
    // The default size is set before the stored geometry is loaded, so it cannot overwrite a size
    // that the load applies.
    resize(1920, 1080);
    load_startup_window_geometry(app_.persistence);
    setMinimumSize(1280, 720);
    install_styles(*qApp);
    _build();
    install_main_config_commands(*this);
    install_about_command(*this);
    install_cue_player_commands(*this);
    install_midi_window_commands(*this);
    hotkeys_ = new MainWindowHotkeys(this, app_);
}

MainWindow::~MainWindow() {
    // Pop-outs go first: their close handlers talk to the registry and the App.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Left to the QWidget base destructor, these windows would be deleted only after popouts_
        // and the other members are gone. findChildren() returns its own list, so deleting a child
        // does not upset the loop.
        if (child->isWindow()) delete child;
    }
    // Cleared after the pop-outs are gone, so their close handlers still find the App with its
    // views set.
    app_.set_views(nullptr);
}

// The order counts: the toolbar comes before bind_output_state(), and the tab frames come before
// build_live_tab() and the installers.
void MainWindow::_build() {
    build_menu();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    // Top strip: only the status line, at the right.
    auto* strip = new QFrame(central);
    set_style(strip, "Dark.TFrame");
    auto* strip_row = new QHBoxLayout(strip);
    strip_row->setContentsMargins(8, 6, 8, 6);
    strip_row->addStretch(1);
    status_label_ = new QLabel(strip);
    // Status messages can contain exception text from run_command(); as plain text, anything in
    // them that looks like markup is shown literally.
    status_label_->setTextFormat(Qt::PlainText);
    set_style(status_label_, "Status.TLabel");
    bind_label(status_label_, app_.status);
    strip_row->addWidget(status_label_);
    column->addWidget(strip);

    auto* toolbar_holder = new QWidget(central);
    auto* toolbar_margin = new QVBoxLayout(toolbar_holder);
    toolbar_margin->setContentsMargins(8, 0, 8, 6);
    build_toolbar(toolbar_holder);
    column->addWidget(toolbar_holder);

    // The notebook and its pages.
    auto* notebook_holder = new QWidget(central);
    auto* notebook_margin = new QVBoxLayout(notebook_holder);
    notebook_margin->setContentsMargins(8, 0, 8, 8);
    tabs_ = new QTabWidget(notebook_holder);
    tabs_->setDocumentMode(true);
    notebook_margin->addWidget(tabs_);
    column->addWidget(notebook_holder, 1);

    // The bottom bar comes last in the column and keeps its height: always visible.
    auto* status_holder = new QWidget(central);
    auto* status_margin = new QVBoxLayout(status_holder);
    status_margin->setContentsMargins(8, 0, 8, 4);
    build_status_bar(status_holder);
    column->addWidget(status_holder);

    // Has no layout yet, unlike the frames from page_frame(), because build_live_tab() installs
    // its own and a widget can hold only one.
    live_tab_ = new QFrame;
    set_style(live_tab_, "Dark.TFrame");
    pattern_tab_ = page_frame();
    cue_tab_ = page_frame();
    // Starts outside the notebook, so it is given the window as parent; without one it would have
    // no owner and could appear as a separate window.
    cue_builder_tab_ = page_frame(this);
    cue_builder_tab_->hide();
    adv_tab_ = page_frame();
    tabs_->addTab(live_tab_, "Live Control");
    tabs_->addTab(pattern_tab_, "Pattern Library");
    tabs_->addTab(cue_tab_, "Cue Player");
    tabs_->addTab(adv_tab_, "Advanced DMX");
    // Previews are skipped while another page is showing, so they may be stale when the user
    // returns to Live Control; each page change therefore asks for a refresh. Connecting after the
    // four addTab() calls keeps them from triggering it.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        try {
            app_.profile.schedule_preview_refresh(10);
        } catch (...) {
        }
    });

    build_live_tab();

    adv_tabs_ = new QTabWidget(adv_tab_);
    adv_tab_->layout()->addWidget(adv_tabs_);
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        // The margins are the inner notebook's; each page takes its view edge to edge.
        QFrame* page = page_frame();
        page->layout()->setContentsMargins(0, 0, 0, 0);
        advanced_pages_[static_cast<std::size_t>(i)] = page;
        adv_tabs_->addTab(advanced_pages_[static_cast<std::size_t>(i)],
                          QString::fromStdString(app_.fixtures[static_cast<std::size_t>(i)].name));
    }

    // Must follow the loop above: LivePages fetches its frames through fixture_tab() and
    // advanced_tab() and uses them without a null test.
    install_live_pages(*this);
    install_cue_pages(*this);
    install_pattern_selection_page(*this);
    install_settings_window_command(*this);

    follow<bool>(this, app_.cues.show_cue_builder_tab, [this](const bool&) { apply_cue_builder_tab_visibility(); });
    bind_output_state();
}

// Gives null for an index outside 0 to FIXTURE_COUNT - 1, so callers that do not control the index
// have to test the result. The same holds for advanced_tab().
QWidget* MainWindow::fixture_tab(int index) const {
    return index >= 0 && index < FIXTURE_COUNT ? fixture_pages_[static_cast<std::size_t>(index)] : nullptr;
}

QWidget* MainWindow::advanced_tab(int index) const {
    return index >= 0 && index < FIXTURE_COUNT ? advanced_pages_[static_cast<std::size_t>(index)] : nullptr;
}

// Compares the wanted state with whether the tab is present, so repeated calls change nothing.
// With the four standard tabs, Cue Builder goes in at index 3 and Advanced DMX moves from 3 to 4.
void MainWindow::apply_cue_builder_tab_visibility() {
    if (!tabs_ || !cue_builder_tab_) return;
    const bool wanted = app_.cues.show_cue_builder_tab.get();
    const int at = tabs_->indexOf(cue_builder_tab_);
    if (wanted && at < 0) {
        const int advanced = tabs_->indexOf(adv_tab_);
        if (advanced >= 0) {
            tabs_->insertTab(advanced, cue_builder_tab_, "Cue Builder");
        } else {
            tabs_->addTab(cue_builder_tab_, "Cue Builder");
        }
    } else if (!wanted && at >= 0) {
        // Moves to Cue Player before the open page is removed, since QTabWidget would otherwise
        // pick the next page itself. Without a Cue Player tab it takes index 0, or 1 when the page
        // being removed is at 0.
        if (tabs_->currentIndex() == at) {
            const int cue_player = tabs_->indexOf(cue_tab_);
            tabs_->setCurrentIndex(cue_player >= 0 ? cue_player : (at == 0 ? 1 : 0));
        }
        tabs_->removeTab(tabs_->indexOf(cue_builder_tab_));
        cue_builder_tab_->hide();  // kept with its content for the next showing
    }
}

// Matches the title exactly, so "File" and "&File" would become two menus. Callers using the same
// title share one.
QMenu* MainWindow::menu(const QString& title) {
    for (QAction* action : menuBar()->actions()) {
        if (action->menu() && action->text() == title) return action->menu();
    }
    QMenu* made = menuBar()->addMenu(title);
    made->setTearOffEnabled(false);
    return made;
}

// Replaces a function already stored under the name. Passing an empty function withdraws the
// command and disables its controls.
void MainWindow::set_command(const std::string& name, std::function<void()> command) {
    commands_[name] = std::move(command);
    refresh_command_state(name);
}

bool MainWindow::has_command(const std::string& name) const {
    auto it = commands_.find(name);
    return it != commands_.end() && it->second;
}

// Unknown or empty commands are ignored. Exceptions end here and become a status message, since
// this runs from Qt slots, which must not throw.
void MainWindow::run_command(const std::string& name) {
    auto it = commands_.find(name);
    if (it == commands_.end() || !it->second) return;
    try {
        it->second();
    } catch (const std::exception& e) {
        app_.status.set(std::string("Command failed: ") + e.what());
    } catch (...) {
        app_.status.set("Command failed.");
    }
}

// Only push buttons are connected to the command; another kind of widget is just enabled and
// disabled with it. A name can have several controls: "open_settings" has a menu entry and a
// toolbar button.
void MainWindow::attach_command(QWidget* control, const std::string& name) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        connect(button, &QPushButton::clicked, this, [this, name] { run_command(name); });
    }
    command_controls_.emplace(name, control);
    refresh_command_state(name);
}

void MainWindow::attach_command(QAction* action, const std::string& name) {
    connect(action, &QAction::triggered, this, [this, name] { run_command(name); });
    command_controls_.emplace(name, action);
    refresh_command_state(name);
}

// The action is handed to make_learnable_button(), so there is no clicked connection here; adding
// one could run the command twice for each click.
void MainWindow::attach_learnable_command(QPushButton* button, const std::string& name, const std::string& target,
                                          const std::string& label) {
    make_learnable_button(button, app_, target, label, [this, name] { run_command(name); });
    command_controls_.emplace(name, button);
    refresh_command_state(name);
}

void MainWindow::attach_command_button(QPushButton* button, const std::string& name, const std::string& target,
                                       const std::string& label) {
    if (target.empty()) {
        attach_command(button, name);
    } else {
        attach_learnable_command(button, name, target, label);
    }
}

void MainWindow::refresh_command_state(const std::string& name) {
    const bool ready = has_command(name);
    auto [first, last] = command_controls_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        // An entry is either a widget or an action, so at most one cast succeeds. A null pointer
        // fails both and is passed over.
        if (auto* widget = qobject_cast<QWidget*>(it->second.data())) widget->setEnabled(ready);
        if (auto* action = qobject_cast<QAction*>(it->second.data())) action->setEnabled(ready);
    }
}

QWidget* MainWindow::make_popout(const QString& title, const QString& geometry, const std::string& key, bool topmost) {
    return popouts_.make_popout(title, geometry, key, topmost);
}

// The content is built before show(), so the window does not appear empty first. Returns false,
// without calling build, when make_popout() gives no window.
bool MainWindow::open_popout(const std::string& key, const QString& title, const QString& geometry, bool topmost,
                             const std::function<void(QWidget*)>& build) {
    QWidget* window = make_popout(title, geometry, key, topmost);
    if (!window) return false;
    if (build) build(window);
    window->show();
    return true;
}

// Stores the bare pointer without taking ownership, so an object that goes away before the window
// must call remove_views() first. Duplicates are not filtered: an object added twice gets each
// call twice.
void MainWindow::add_views(Views* views) {
    if (views) page_views_.push_back(views);
}

void MainWindow::remove_views(Views* views) {
    std::erase(page_views_, views);
}

// This and the following forwarders walk page_views_ directly, so a page must not add or remove
// views from inside such a call; that would invalidate the loop.
void MainWindow::update_highlights() {
    for (Views* views : page_views_) views->update_highlights();
}

void MainWindow::rebind_model_widgets() {
    for (Views* views : page_views_) views->rebind_model_widgets();
}

void MainWindow::refresh_previews() {
    for (Views* views : page_views_) views->refresh_previews();
}

void MainWindow::refresh_info() {
    for (Views* views : page_views_) views->refresh_info();
}

void MainWindow::update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) {
    for (Views* views : page_views_) views->update_effect_trigger_buttons(fixture_index, effect_key);
}

void MainWindow::refresh_cue_views() {
    for (Views* views : page_views_) views->refresh_cue_views();
}

void MainWindow::refresh_midi_mapping_table() {
    for (Views* views : page_views_) views->refresh_midi_mapping_table();
}

void MainWindow::highlight_midi_mapping_row(const std::string& key) {
    for (Views* views : page_views_) views->highlight_midi_mapping_row(key);
}

// The first page with an answer wins, in the order of registration; later pages are not asked.
std::optional<std::string> MainWindow::current_selected_midi_mapping_key() {
    for (Views* views : page_views_)
        if (auto key = views->current_selected_midi_mapping_key()) return key;
    return std::nullopt;
}

// The orvane:: prefix selects the free function; the bare name would find this method.
void MainWindow::open_midi_window() {
    // Only when it is not open: opening an open pop-out would close it.
    if (!popouts_.find("midi_config")) orvane::open_midi_window(*this);
}

// deleteLater() waits for the event loop, so a window whose own handler led here can finish first.
// The destructor deletes at once instead, because its members are about to go.
void MainWindow::destroy_windows() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) child->deleteLater();
    }
}

std::string MainWindow::read_main_window_geometry() {
    return read_window_geometry(this);
}

void MainWindow::apply_main_window_geometry(const std::string& geometry) {
    apply_window_geometry(this, geometry);
}

std::vector<std::pair<std::string, std::string>> MainWindow::open_popout_geometries() {
    return popouts_.open_geometries();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The App is closed while the window and its views still exist. The event is then accepted
    // without conditions, so nothing here can cancel closing.
    app_.close();
    event->accept();
}

}  // namespace orvane
