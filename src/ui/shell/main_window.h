#pragma once
// The console's main window: menu bar, status line, toolbar, the notebook of pages and
// the bottom status bar. It owns what it lends the areas (the command registry, the
// pop-out windows, the fan-out of redraw requests), builds every page into it, and opens
// every secondary window through the pop-out registry.
#include <QMainWindow>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/views.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/host/page_views.h"
#include "ui/host/popouts.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orvane {

class App;
class ChannelScale;
class LiveControlPage;
class MainToolbar;
class ConsoleHotkeys;
class TopColorModeControl;

class MainWindow : public QMainWindow, public Views {
    Q_OBJECT
public:
    explicit MainWindow(App& app);
    ~MainWindow() override;

    App& app() { return app_; }
    Host& host() { return host_; }
    CommandRegistry& commands() { return commands_; }
    PopoutRegistry& popouts() { return popouts_; }

    // The notebook and its pages.
    QTabWidget* notebook() const { return tabs_; }
    QWidget* live_tab() const;
    QWidget* pattern_tab() const { return pattern_tab_; }
    QWidget* cue_tab() const { return cue_tab_; }
    // Lives even while it is not in the notebook.
    QWidget* cue_builder_tab() const { return cue_builder_tab_; }
    QWidget* adv_tab() const { return adv_tab_; }
    // The fixture pages of the Live Control page; their selection is the current fixture.
    QTabWidget* fixture_tabs() const;
    QWidget* fixture_tab(int index) const;
    // The per-fixture pages inside the Advanced DMX page.
    QTabWidget* adv_tabs() const { return adv_tabs_; }
    QWidget* advanced_tab(int index) const;
    // A menu of the menu bar ("File", "View", "Show", "Help"; the Alt marker aside), or nullptr.
    QMenu* menu(const QString& title) const;

    void apply_cue_builder_tab_visibility();

    // Controls the tests press and read.
    QPushButton* arm_btn() const;
    QPushButton* panic_btn() const;
    QPushButton* connect_btn() const;
    QPushButton* disconnect_btn() const;
    QLabel* toolbar_send_label() const;
    QPushButton* learn_midi_btn() const;
    QFrame* quick_color_swatch() const;
    TopColorModeControl* top_color_control() const;
    const std::vector<QPushButton*>& quick_color_buttons() const;
    ChannelScale* grand_vertical() const;
    QSpinBox* grand_spin() const;
    QLabel* status_label() const { return status_label_; }

    // --- Views: the window's own requests; the pages' go on to them ---------------------
    void rebind_model_widgets() override { page_views_.rebind_model_widgets(); }
    void update_highlights() override { page_views_.update_highlights(); }
    // The colour bar follows as well: a recall, a load or MIDI may change the current
    // fixture's colour without the fixture tab changing.
    void refresh_previews() override {
        page_views_.refresh_previews();
        sync_top_color_from_current();
    }
    void refresh_info() override { page_views_.refresh_info(); }
    void update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) override {
        page_views_.update_effect_trigger_buttons(fixture_index, effect_key);
    }
    void refresh_cue_views() override { page_views_.refresh_cue_views(); }
    void refresh_midi_mapping_table() override { page_views_.refresh_midi_mapping_table(); }
    void highlight_midi_mapping_row(const std::string& key) override { page_views_.highlight_midi_mapping_row(key); }
    std::optional<std::string> current_selected_midi_mapping_key() override {
        return page_views_.current_selected_midi_mapping_key();
    }
    void sync_top_color_from_current() override;
    void open_midi_window() override;
    void destroy_windows() override;
    std::string read_main_window_geometry() override;
    void apply_main_window_geometry(const std::string& geometry) override;
    std::vector<std::pair<std::string, std::string>> open_popout_geometries() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QWidget* build_status_strip(QWidget* parent);
    QWidget* build_notebook(QWidget* parent);
    QWidget* build_bottom_bar(QWidget* parent);
    void build_advanced_frames();
    void install_pages();
    void install_window_commands();
    bool may_close_while_armed();
    std::vector<QRect> safety_areas() const;

    App& app_;
    CommandRegistry commands_;
    PopoutRegistry popouts_;
    PageViews page_views_;
    Host host_;
    QTabWidget* tabs_ = nullptr;
    LiveControlPage* live_page_ = nullptr;
    QWidget* pattern_tab_ = nullptr;
    QWidget* cue_tab_ = nullptr;
    QWidget* cue_builder_tab_ = nullptr;
    QWidget* adv_tab_ = nullptr;
    QTabWidget* adv_tabs_ = nullptr;
    std::array<QWidget*, 4> advanced_pages_{};
    QLabel* status_label_ = nullptr;
    MainToolbar* toolbar_ = nullptr;
    ConsoleHotkeys* hotkeys_ = nullptr;
};

}  // namespace orvane
