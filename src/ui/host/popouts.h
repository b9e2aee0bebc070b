#pragma once
// Secondary windows: one per pop-out key at a time, each opening where the last one of
// its key closed. Opening a key that is open and visible closes it, so every button and
// menu entry that opens a pop-out toggles it.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

class App;

// A pop-out window. Closing a keyed one remembers its geometry and unregisters it.
class Popout : public QWidget {
    Q_OBJECT
public:
    Popout(QWidget* parent, App& app, const std::string& key);
    const std::string& key() const { return key_; }
    // Runs once the window accepted its closing (the registry lets go of it).
    std::function<void()> on_closed;
    // The window's close control only hides it, keeping its state; the pop-out toggle
    // and shutdown still close it for good.
    bool hide_on_close = false;
    void close_for_good();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& app_;
    std::string key_;
    bool closing_for_good_ = false;
};

class PopoutRegistry {
public:
    PopoutRegistry(QWidget* owner, App& app) : owner_(owner), app_(app) {}
    ~PopoutRegistry();
    PopoutRegistry(const PopoutRegistry&) = delete;
    PopoutRegistry& operator=(const PopoutRegistry&) = delete;

    // A new, empty, not yet shown window, or nullptr when the call only restored or
    // closed the open window of key. The caller fills it and shows it.
    QWidget* make_popout(const QString& title, const QString& geometry = "720x420", const std::string& key = "",
                         bool topmost = true);
    // make_popout, then build(window) and show it; false when the call toggled instead.
    bool open_popout(const std::string& key, const QString& title, const QString& geometry, bool topmost,
                     const std::function<void(QWidget*)>& build);
    // The open window of key, or nullptr.
    QWidget* find(const std::string& key) const;
    // Shows the open window of key in front, restored; false when none is open.
    bool raise(const std::string& key);
    // The places no tool window may cover (the toolbar's band, the master rail), on the
    // screen, as the shell sees them now.
    std::function<std::vector<QRect>()> guarded_areas;
    std::vector<std::pair<std::string, std::string>> open_geometries() const;
    void forget(const std::string& key, const QWidget* window);

private:
    QWidget* owner_;
    App& app_;
    std::map<std::string, QPointer<Popout>> open_;
};

// Fits window to the free area of its screen and moves it clear of guarded: below a band
// across the top (the toolbar), beside a column (the master rail). A window whose
// smallest size does not fit keeps clear of the top band and runs off the bottom.
void place_clear_of(QWidget* window, const std::vector<QRect>& guarded);

// A window's geometry "{width}x{height}+{x}+{y}", or empty for no window.
std::string read_window_geometry(QWidget* window);
// Applies "{w}x{h}+{x}+{y}" or "{w}x{h}"; empty or invalid text changes nothing.
void apply_window_geometry(QWidget* window, const std::string& geometry);

}  // namespace orvane
