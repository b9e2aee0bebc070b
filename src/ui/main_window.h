#pragma once
// The console's main window: menu bar, status line, toolbar, bottom status bar and the
// main notebook with its five pages. It draws what the App holds, forwards what the
// operator does, and opens every secondary window through make_popout.
//
// Other parts build into it through the hooks below: the page containers (each with a
// vertical layout and 6 px margins), the commands of menu entries and toolbar buttons
// (disabled until a command is set), menu(), make_popout() and add_views().
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/views.h"
#include "ui/popouts.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orvane {

class App;
class ChannelScale;
class MainWindowHotkeys;
class TopColorModeControl;

class MainWindow : public QMainWindow, public Views {
    Q_OBJECT
public:
    explicit MainWindow(App& app);
    ~MainWindow() override;

    App& app() { return app_; }

    // --- hooks for the pages and windows other parts build ---------------------------
    QTabWidget* notebook() const { return tabs_; }
    QWidget* live_tab() const { return live_tab_; }
    QWidget* pattern_tab() const { return pattern_tab_; }
    QWidget* cue_tab() const { return cue_tab_; }
    // Lives even while it is not in the notebook.
    QWidget* cue_builder_tab() const { return cue_builder_tab_; }
    QWidget* adv_tab() const { return adv_tab_; }
    // The fixture pages of the Live Control page; their selection is the current fixture.
    QTabWidget* fixture_tabs() const { return fixture_tabs_; }
    QWidget* fixture_tab(int index) const;
    // The per-fixture pages inside the Advanced DMX page.
    QTabWidget* adv_tabs() const { return adv_tabs_; }
    QWidget* advanced_tab(int index) const;

    // A menu of the menu bar ("File", "View", "Show"), made when missing.
    QMenu* menu(const QString& title);
    // Gives a menu entry or toolbar button its action; they are disabled until then.
    // Names: open_settings, open_midi_config, open_fixture_tools, new_main_config,
    // save_main_config, save_main_config_as, save_main_config_default,
    // open_load_main_config, open_about, open_cue_player, open_midi_debug, test_card,
    // static_all, cross_color, blue_test, slow_orbit, add_current_to_cues,
    // playlist_start, playlist_stop.
    void set_command(const std::string& name, std::function<void()> command);
    // A button of a page that runs the named command, enabled once the command is set;
    // with a target it is learnable as the toolbar's buttons are.
    void attach_command_button(QPushButton* button, const std::string& name, const std::string& target = "",
                               const std::string& label = "");
    bool has_command(const std::string& name) const;
    void run_command(const std::string& name);

    // A new, empty, unshown pop-out window, or nullptr when the call only restored or
    // closed the open window of key. See PopoutRegistry.
    QWidget* make_popout(const QString& title, const QString& geometry = "720x420", const std::string& key = "",
                         bool topmost = true);
    // make_popout, then build(window) and show it; false when the call toggled instead.
    bool open_popout(const std::string& key, const QString& title, const QString& geometry, bool topmost,
                     const std::function<void(QWidget*)>& build);
    PopoutRegistry& popouts() { return popouts_; }

    // Page objects that want the engine's redraw requests (rebind, previews, info); a
    // page that goes before the window removes itself.
    void add_views(Views* views);
    void remove_views(Views* views);

    void apply_cue_builder_tab_visibility();

    // Handles other parts restyle or read.
    QPushButton* arm_btn() const { return arm_btn_; }
    QPushButton* panic_btn() const { return panic_btn_; }
    QPushButton* connect_btn() const { return connect_btn_; }
    QPushButton* disconnect_btn() const { return disconnect_btn_; }
    QLabel* toolbar_send_label() const { return toolbar_send_label_; }
    QPushButton* learn_midi_btn() const { return learn_midi_btn_; }
    QFrame* quick_color_swatch() const { return quick_color_swatch_; }
    TopColorModeControl* top_color_control() const { return top_color_control_; }
    const std::vector<QPushButton*>& quick_color_buttons() const { return quick_color_buttons_; }
    ChannelScale* grand_vertical() const { return grand_vertical_; }
    QSpinBox* grand_spin() const { return grand_spin_; }
    QLabel* status_label() const { return status_label_; }
    QPushButton* playlist_start_btn() const { return playlist_start_btn_; }
    QPushButton* playlist_stop_btn() const { return playlist_stop_btn_; }

    // --- Views ----------------------------------------------------------------------
    void rebind_model_widgets() override;
    void update_highlights() override;
    void refresh_previews() override;
    void refresh_info() override;
    void update_effect_trigger_buttons(int fixture_index, const std::string& effect_key) override;
    void refresh_cue_views() override;
    void sync_top_color_from_current() override;
    void refresh_midi_mapping_table() override;
    void highlight_midi_mapping_row(const std::string& key) override;
    std::optional<std::string> current_selected_midi_mapping_key() override;
    void open_midi_window() override;
    void destroy_windows() override;
    std::string read_main_window_geometry() override;
    void apply_main_window_geometry(const std::string& geometry) override;
    std::vector<std::pair<std::string, std::string>> open_popout_geometries() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _build();
    void build_menu();
    void build_toolbar(QWidget* parent);
    QWidget* build_color_bar(QWidget* parent);
    void build_status_bar(QWidget* parent);
    void build_live_tab();
    QWidget* build_master_rail(QWidget* parent);
    void bind_output_state();
    // A button (or entry) that runs the named command, enabled once the command is set.
    void attach_command(QWidget* control, const std::string& name);
    void attach_command(QAction* action, const std::string& name);
    // The same for a learnable button: in learn mode a click arms learning for target.
    void attach_learnable_command(QPushButton* button, const std::string& name, const std::string& target,
                                  const std::string& label);
    void refresh_command_state(const std::string& name);

    App& app_;
    PopoutRegistry popouts_;
    QTabWidget* tabs_ = nullptr;
    QWidget* live_tab_ = nullptr;
    QWidget* pattern_tab_ = nullptr;
    QWidget* cue_tab_ = nullptr;
    QWidget* cue_builder_tab_ = nullptr;
    QWidget* adv_tab_ = nullptr;
    QTabWidget* fixture_tabs_ = nullptr;
    QTabWidget* adv_tabs_ = nullptr;
    std::array<QWidget*, 4> fixture_pages_{};
    std::array<QWidget*, 4> advanced_pages_{};

    QLabel* status_label_ = nullptr;
    QPushButton* arm_btn_ = nullptr;
    QPushButton* panic_btn_ = nullptr;
    QPushButton* connect_btn_ = nullptr;
    QPushButton* disconnect_btn_ = nullptr;
    QLabel* toolbar_send_label_ = nullptr;
    QPushButton* learn_midi_btn_ = nullptr;
    QFrame* quick_color_swatch_ = nullptr;
    TopColorModeControl* top_color_control_ = nullptr;
    std::vector<QPushButton*> quick_color_buttons_;
    ChannelScale* grand_vertical_ = nullptr;
    QSpinBox* grand_spin_ = nullptr;
    QPushButton* playlist_start_btn_ = nullptr;
    QPushButton* playlist_stop_btn_ = nullptr;

    std::map<std::string, std::function<void()>> commands_;
    std::multimap<std::string, QPointer<QObject>> command_controls_;
    std::vector<Views*> page_views_;
    MainWindowHotkeys* hotkeys_ = nullptr;
};

}  // namespace orvane
