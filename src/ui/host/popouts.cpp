/*
 * Opens, finds and closes secondary windows, and turns their geometry into text and back.
 * make_popout either toggles the open window of a key or builds a new one; open_popout then adds
 * the content, moves the window clear of the guarded areas and shows it. A keyed window that
 * closes stores its geometry first and then calls on_closed, which takes it out of the registry's
 * map. The map holds QPointers, so a window destroyed in some other way reads as null.
 */
#include "ui/host/popouts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "console/app.h"
#include "core/guarded.h"
#include "persistence/json_io.h"
#include "persistence/window_geometry.h"
#include "ui/host/escape_closes.h"
#include "ui/widgets/app_icon.h"
#include "ui/widgets/palette.h"

namespace orvane {

Popout::Popout(QWidget* parent, App& app, const std::string& key) : QWidget(parent, Qt::Window), app_(app), key_(key) {
    setAttribute(Qt::WA_DeleteOnClose);
}

// The flag has to be set before close(), because closeEvent reads it to get past the hide_on_close
// branch.
void Popout::close_for_good() {
    closing_for_good_ = true;
    close();
}

void Popout::closeEvent(QCloseEvent* event) {
    if (hide_on_close && !closing_for_good_) {
        event->ignore();
        hide();
        if (!isHidden()) close_for_good();  // a window that cannot hide goes
        return;
    }
    // Losing the remembered place never keeps a window from closing.
    if (!key_.empty())
        ignoring_failures([&] { capture_popout_geometry(app_.persistence, key_, read_window_geometry(this)); });
    event->accept();
    // The callback is moved into a local first, so the function being run does not depend on the
    // member.
    if (auto closed = std::move(on_closed)) closed();
}

// The windows are children of owner_, not of the registry, and may outlive it. Their callbacks
// capture the registry's this, so they are cleared here.
PopoutRegistry::~PopoutRegistry() {
    for (auto& [key, window] : open_) {
        if (window) window->on_closed = nullptr;
    }
}

bool PopoutRegistry::raise(const std::string& key) {
    QWidget* window = find(key);
    if (!window) return false;
    if (window->isMinimized() || !window->isVisible()) window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

QWidget* PopoutRegistry::find(const std::string& key) const {
    auto it = open_.find(key);
    return it == open_.end() ? nullptr : it->second.data();
}

// Erases the entry only if it is null or still holds this very window, so a late call for an old
// window cannot unregister a newer one under the same key.
void PopoutRegistry::forget(const std::string& key, const QWidget* window) {
    auto it = open_.find(key);
    if (it != open_.end() && (it->second.isNull() || it->second.data() == window)) open_.erase(it);
}

QWidget* PopoutRegistry::make_popout(const QString& title, const QString& geometry, const std::string& key,
                                     bool topmost) {
    if (!key.empty()) {
        if (QWidget* existing = find(key)) {
            // A hidden or minimised window is brought back, and a visible one is closed. Either
            // way the caller gets nullptr and must not build any content.
            if (existing->isMinimized() || !existing->isVisible()) {
                existing->showNormal();
                existing->raise();
                existing->activateWindow();
            } else {
                // Its close handler remembers where it was.
                if (auto* popout = qobject_cast<Popout*>(existing)) {
                    popout->close_for_good();
                } else {
                    existing->close();
                }
            }
            return nullptr;
        }
        // find also gives null for an entry whose window was destroyed; this drops such a
        // leftover.
        open_.erase(key);
    }
    auto* window = new Popout(owner_, app_, key);
    window->setWindowTitle(title);
    // A window without a key has no remembered place, so it takes the given geometry.
    const std::string place = key.empty() ? trimmed_text(geometry.toStdString())
                                          : popout_geometry_for_key(app_.persistence, key, geometry.toStdString());
    apply_window_geometry(window, place);
    window->setAutoFillBackground(true);
    QPalette colors = window->palette();
    colors.setColor(QPalette::Window, QColor(palette::BG));
    window->setPalette(colors);
    // Done before the first show, since changing a window flag hides a window that is already
    // visible.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    apply_app_icon(window);
    close_on_escape(window);
    if (!key.empty()) {
        open_[key] = window;
        window->on_closed = [this, key, window] { forget(key, window); };
    }
    return window;
}

bool PopoutRegistry::open_popout(const std::string& key, const QString& title, const QString& geometry, bool topmost,
                                 const std::function<void(QWidget*)>& build) {
    QWidget* window = make_popout(title, geometry, key, topmost);
    if (!window) return false;
    if (build) build(window);
    // Tool windows stay on top: they open where they cover none of the safety controls,
    // once their content has set the smallest size they take.
    if (topmost && guarded_areas) place_clear_of(window, guarded_areas());
    window->show();
    return true;
}

std::vector<std::pair<std::string, std::string>> PopoutRegistry::open_geometries() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, window] : open_) {
        if (!window) continue;
        const std::string geometry = read_window_geometry(window);
        if (!geometry.empty()) out.emplace_back(key, geometry);
    }
    return out;
}

namespace {

// The screen's free area less what the guarded places take.
QRect free_area(const QRect& screen, const std::vector<QRect>& guarded) {
    QRect free = screen;
    for (const QRect& place : guarded) {
        if (!place.intersects(screen)) continue;
        // A place at least as wide as it is high counts as a band and pushes the top down; a
        // taller one pulls the right edge in. QRect's edges are inclusive, hence the + 1 and - 1:
        // on a 1920x1080 screen at 0,0 a 1920x60 band at the top moves the free top to 60, and a
        // 200 px column from x 1720 moves the free right edge to 1719.
        if (place.width() >= place.height()) {
            free.setTop(std::max(free.top(), place.bottom() + 1));
        } else if (place.left() > free.left()) {
            free.setRight(std::min(free.right(), place.left() - 1));
        }
    }
    return free;
}

// high is inclusive, so the last start that fits is high + 1 - length: with low 0, high 1919 and
// length 720 that is 1200, and a start of 1500 becomes 1200. A length that does not fit starts at
// low.
int clamp_into(int at, int length, int low, int high) {
    return std::max(low, std::min(at, high + 1 - length));
}

}  // namespace

void place_clear_of(QWidget* window, const std::vector<QRect>& guarded) {
    if (!window) return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect free = free_area(area, guarded);
    if (free.isEmpty()) return;
    // The minimum size is applied last and so wins over the free area when the two conflict.
    const QSize size = window->size().boundedTo(free.size()).expandedTo(window->minimumSize());
    window->resize(size);
    const QPoint at = window->pos();
    window->move(
        clamp_into(at.x(), size.width(), free.left(), free.right()),
        clamp_into(at.y(), size.height(), free.top(), std::max(free.bottom(), free.top() + size.height() - 1)));
}

std::string read_window_geometry(QWidget* window) {
    if (!window) return "";
    // Pending layout work first, so a window just built reports its real size.
    QApplication::sendPostedEvents(window, QEvent::LayoutRequest);
    // The size is taken without the window frame and the position with it, which is what resize
    // and move expect in apply_window_geometry. Mixing them up would shift or grow a window each
    // time it is reopened.
    const QRect frame = window->frameGeometry();
    return geometry_text(window->width(), window->height(), frame.x(), frame.y());
}

void apply_window_geometry(QWidget* window, const std::string& geometry) {
    if (!window) return;
    const auto parsed = parse_geometry(trimmed_text(geometry));
    if (!parsed) return;
    window->resize(parsed->width, parsed->height);
    // Text without a position sets the size only and leaves the window where it is.
    if (parsed->has_position) window->move(parsed->x, parsed->y);
}

}  // namespace orvane
