/*
 * Builds the About text as a column of labels and clickable links, and puts it in a scrolling card
 * inside a pop-out. The section builders append to one shared vertical layout, so their call order
 * is the order on screen. A single link opener is passed down from the window to each link, which
 * keeps the content code free of the App. The wrap width travels the same way, so labels and links
 * break at the same column.
 */
#include "ui/settings/about_window.h"

#include <QFont>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "console/app.h"
#include "core/constants.h"
#include "housekeeping/about_links.h"
#include "ui/host/commands.h"
#include "ui/host/host.h"
#include "ui/host/popouts.h"
#include "ui/qt/text.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/safe_scroll_frame.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Chosen together with the window's minimum width: 760 less two card margins of 12 and two content
// margins of 10 leaves 716, so a 700 pixel line still fits with 16 to spare for the scroll bar and
// frames.
constexpr int WRAP_LENGTH = 700;
constexpr int CARD_MARGIN = 12;

// Plain text is forced because QLabel otherwise guesses the format, and a string that looks like
// markup would be rendered instead of shown. The maximum width sets the widest line; in a narrower
// parent the text wraps earlier.
QLabel* add_label(QWidget* parent, QVBoxLayout* layout, const QString& text, int wrap, const char* style = "TLabel") {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMaximumWidth(wrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    set_style(label, style);
    layout->addWidget(label);
    return label;
}

// Leaves 6 pixels, draws a one pixel line, leaves 8 more and then adds the title, so a section
// brings its own separation from the one above it.
void add_heading(QWidget* parent, QVBoxLayout* layout, const QString& text, int wrap) {
    layout->addSpacing(6);
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    set_style(line, "AboutDivider.TFrame");
    layout->addWidget(line);
    layout->addSpacing(8);
    add_label(parent, layout, text, wrap, "SubHeader.TLabel");
}

}  // namespace

// The address is kept apart from the visible text, so a link can show a name while it opens
// something else. An empty opener is accepted: the label then looks the same but a click does
// nothing.
LinkLabel::LinkLabel(QWidget* parent, const QString& text, std::string address, LinkOpener open)
    : QLabel(text, parent), address_(std::move(address)), open_(std::move(open)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setCursor(Qt::PointingHandCursor);
    QFont font(palette::FONT_FAMILY, 9);
    font.setUnderline(true);
    setFont(font);
    set_style(this, "Link.TLabel");
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, not the release. The empty check matters because calling an empty
    // std::function throws std::bad_function_call, here in the middle of Qt's event delivery.
    if (event->button() == Qt::LeftButton && open_) open_(address_);
    QLabel::mousePressEvent(event);
}

// The padding goes both above and below the link. The content layout has no spacing of its own, so
// two links in a row with a padding of 2 stand 4 pixels apart.
LinkLabel* _add_link_label(QWidget* parent, QVBoxLayout* layout, const QString& text, const std::string& address,
                           const LinkOpener& open, int wrap_length, int pady) {
    auto* link = new LinkLabel(parent, text, address, open);
    link->setMaximumWidth(wrap_length);
    layout->addSpacing(pady);
    layout->addWidget(link);
    layout->addSpacing(pady);
    return link;
}

namespace {

void add_product(QWidget* frame, QVBoxLayout* layout, int wrap) {
    add_label(frame, layout, "Orvane Studio", wrap, "AboutHeader.TLabel");
    layout->addSpacing(2);
    add_label(frame, layout, QString("Version %1").arg(qt_text(APP_VERSION)), wrap, "SubHeader.TLabel");
    layout->addSpacing(8);
    add_label(frame, layout,
              "Professional Art-Net / DMX laser control software for live programming, cue playback, and "
              "MIDI-assisted operation.",
              wrap);
}

// The supplier link shown here and the one under the business links use the same address constant,
// so they cannot drift apart.
void add_compatibility(QWidget* frame, QVBoxLayout* layout, int wrap, const LinkOpener& open) {
    add_heading(frame, layout, "Compatibility", wrap);
    add_label(frame, layout,
              QString("Built for the 16CH and 20CH DMX laser fixtures of %1, including Bluetooth support for the "
                      "supplier's control-app profiles.")
                  .arg(about_links::SUPPLIER_NAME),
              wrap);
    _add_link_label(frame, layout, "Fixture supplier web site", about_links::SUPPLIER_URL, open, wrap);
    add_label(frame, layout,
              QString("Using other lasers? Send a compatibility request to %1.").arg(about_links::CONTACT_ADDRESS),
              wrap, "Reading.TLabel");
}

void add_software_information(QWidget* frame, QVBoxLayout* layout, int wrap) {
    add_heading(frame, layout, "Software Information", wrap);
    add_label(frame, layout, "- Realtime Art-Net output with fixture patching and safety-focused output controls.",
              wrap);
    add_label(frame, layout, "- Cue builder, playlist sequencing, and MIDI mapping workflows for show operation.",
              wrap);
    add_label(frame, layout, "- Designed for operator-controlled use in professional lighting and laser environments.",
              wrap);
}

void add_business_information(QWidget* frame, QVBoxLayout* layout, int wrap, const LinkOpener& open) {
    add_heading(frame, layout, "Business Information", wrap);
    add_label(frame, layout, "Links:", wrap);
    _add_link_label(frame, layout, about_links::PUBLISHER_NAME, about_links::PUBLISHER_URL, open, wrap);
    _add_link_label(frame, layout, "Orvane Studio web site", about_links::PRODUCT_URL, open, wrap);
    _add_link_label(frame, layout, "Trusted laser supplier", about_links::SUPPLIER_URL, open, wrap);
}

void add_safety_notice(QWidget* frame, QVBoxLayout* layout, int wrap) {
    add_heading(frame, layout, "Regulatory and Safety Notice", wrap);
    add_label(frame, layout, "- Operate only in accordance with local, state, and national laser safety regulations.",
              wrap);
    add_label(frame, layout, "- Verify venue compliance, audience safety zones, and required permits before live use.",
              wrap);
    add_label(frame, layout, "- Fixture hardware compliance and operator responsibility remain with the end user.",
              wrap);
}

}  // namespace

// The frame must not have a layout yet, since Qt refuses to install a second one. The labels and
// links become children of the frame and are deleted with it.
void build_about_content(QWidget* frame, int wrap, const LinkOpener& open) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 10, 10, 10);
    // Zero spacing leaves the gaps to the explicit addSpacing calls; any other value would be
    // added on top of each of them.
    layout->setSpacing(0);
    add_product(frame, layout, wrap);
    add_compatibility(frame, layout, wrap, open);
    add_software_information(frame, layout, wrap);
    add_business_information(frame, layout, wrap, open);
    add_safety_notice(frame, layout, wrap);
    // The stretch takes up spare height, so in a tall window the text stays at the top instead of
    // spreading out.
    layout->addStretch(1);
}

// Nests parent, card, scroll frame, inner widget and content frame, each filling the one before
// through its own layout. The outer padding applies around the card, so it stays in place while
// the content scrolls. The returned scroll frame belongs to the card, and the caller must not
// delete it.
SafeScrollFrame* build_scrollable_about_content(QWidget* parent, int wrap, int padx, int pady, const LinkOpener& open) {
    auto* outer_layout = new QVBoxLayout(parent);
    outer_layout->setContentsMargins(padx, pady, padx, pady);
    auto* card = new QFrame(parent);
    set_style(card, "Card.TFrame");
    outer_layout->addWidget(card);
    auto* card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SafeScrollFrame(card);
    card_layout->addWidget(scroll);
    set_style(scroll->inner(), "PopoutBody.TFrame");
    // The viewport is a separate widget from the inner one and shows wherever the content does not
    // cover it, so it needs its own style.
    set_style(scroll->canvas()->viewport(), "AboutCanvas.TFrame");
    auto* inner_layout = new QVBoxLayout(scroll->inner());
    inner_layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QFrame(scroll->inner());
    set_style(content, "Card.TFrame");
    inner_layout->addWidget(content);
    build_about_content(content, wrap, open);
    return scroll;
}

void open_about_window(Host& host) {
    App& app = host.app;
    // The callbacks hold the App by reference and the links keep theirs as long as the window
    // lives, so the App must outlive the window.
    host.popouts.open_popout("about", "About Orvane Studio", "920x640", true, [&app](QWidget* window) {
        window->setMinimumSize(760, 520);
        build_scrollable_about_content(window, WRAP_LENGTH, CARD_MARGIN, CARD_MARGIN,
                                       [&app](const std::string& address) { app.update.open_external_link(address); });
    });
}

void install_about_command(Host& host) {
    host.commands.set(Command::open_about, [&host] { open_about_window(host); });
}

}  // namespace orvane
