#pragma once
// The About window: product, version, compatibility, software and business information
// and the safety notice, in a scrolling card. Its links open only web addresses.
#include <QLabel>
#include <functional>
#include <string>

class QVBoxLayout;
class QWidget;

namespace orvane {

struct Host;
class SafeScrollFrame;

// A plain-text label in the link colour that opens its address on a left click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(QWidget* parent, const QString& text, std::string address, std::function<void(const std::string&)> open);
    const std::string& address() const { return address_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::string address_;
    std::function<void(const std::string&)> open_;
};

using LinkOpener = std::function<void(const std::string&)>;

LinkLabel* _add_link_label(QWidget* parent, QVBoxLayout* layout, const QString& text, const std::string& address,
                           const LinkOpener& open, int wrap_length = 700, int pady = 2);
void build_about_content(QWidget* frame, int wrap_length, const LinkOpener& open);
SafeScrollFrame* build_scrollable_about_content(QWidget* parent, int wrap_length, int padx, int pady,
                                                const LinkOpener& open);

// Opens the "about" pop-out, or closes it when it is open.
void open_about_window(Host& host);
// Gives File → About... its command.
void install_about_command(Host& host);

}  // namespace orvane
