#include "ui/widgets/styles.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <utility>
#include <vector>

#include "core/channel_tables.h"
#include "cues/cue_tiles.h"
#include "ui/qt/text.h"
#include "ui/widgets/palette.h"

namespace orvane {
namespace {

using namespace palette;

QString sel(const char* widget, const char* style) {
    return QString("%1[%2=\"%3\"]").arg(widget, STYLE_PROPERTY, style);
}

// A button style: colours, then the pointer-over state.
QString button(const char* style, const char* bg, const char* fg, const char* hover_bg, const char* hover_fg,
               int points = 9, const char* padding = "4px 8px") {
    return QString(
               "%1 { background: %2; color: %3; font: bold %6pt; padding: %7; border: 0; }\n"
               "%1:hover, %1:focus:hover { background: %4; color: %5; }\n"
               "%1:pressed { background: %4; color: %5; }\n"
               "%1:disabled { color: #5d6d79; }\n")
        .arg(sel("QPushButton", style), bg, fg, hover_bg, hover_fg, QString::number(points), padding);
}

QString label(const char* style, const char* bg, const char* fg, int points, bool bold) {
    return QString("%1 { background: %2; color: %3; font: %4 %5pt; }\n")
        .arg(sel("QLabel", style), bg, fg, bold ? "bold" : "normal", QString::number(points));
}

QString frame(const char* style, const QString& settings) {
    return QString("%1 { %2 }\n").arg(sel("QFrame", style), settings);
}

// The combo boxes' arrow is yellow; everything else is drawn as the base style does.
class ConsoleStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorArrowDown && option && qobject_cast<const QComboBox*>(widget)) {
            QStyleOption yellow(*option);
            yellow.palette = yellow_arrow_palette(option->palette);
            yellow.palette.setCurrentColorGroup(option->palette.currentColorGroup());
            QProxyStyle::drawPrimitive(element, &yellow, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    // The base style keeps each arrow it draws in the pixmap cache, keyed by the identity
    // of the palette it was given, and the style sheet hands over a new copy of the same
    // palette on every paint. Recolouring each copy would give every paint a key of its
    // own and grow the cache with each page shown; reusing one recoloured palette per
    // distinct palette keeps the key, and the cache, the same from paint to paint.
    const QPalette& yellow_arrow_palette(const QPalette& source) const {
        for (const auto& [from, yellow] : yellow_palettes_) {
            if (from == source) return yellow;
        }
        if (yellow_palettes_.size() >= MAX_ARROW_PALETTES) yellow_palettes_.erase(yellow_palettes_.begin());
        QPalette yellow(source);
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
            yellow.setColor(role, QColor(YELLOW));
        }
        yellow_palettes_.emplace_back(source, yellow);
        return yellow_palettes_.back().second;
    }

    static constexpr std::size_t MAX_ARROW_PALETTES = 16;
    mutable std::vector<std::pair<QPalette, QPalette>> yellow_palettes_;
};

// The unnamed "T..." looks of the plain controls.
QString base_controls() {
    QString s;
    s += QString("QMainWindow, QDialog { background: %1; }\n").arg(BG);
    s += QString("QFrame { background: %1; }\n").arg(BG);
    s += QString("QLabel { background: %1; color: %2; font: 9pt; }\n").arg(PANEL, TEXT);
    s += QString(
             "QPushButton { background: %1; color: %2; font: bold 9pt; padding: 4px 8px; border: 0; }\n"
             "QPushButton:hover, QPushButton:pressed { background: #263847; color: #ffffff; }\n"
             "QPushButton:disabled { color: #5d6d79; }\n")
             .arg(PANEL2, TEXT);
    // The platform's indicator is drawn dark on dark; an outlined box that fills yellow
    // when ticked reads at a glance, as the lock boxes must.
    s += QString(
             "QCheckBox { background: %1; color: %2; font: 9pt; }\n"
             "QCheckBox::indicator { width: 12px; height: 12px; background: %3; border: 1px solid %4; }\n"
             "QCheckBox::indicator:checked { background: %5; border: 1px solid %5; }\n"
             "QCheckBox::indicator:disabled { border: 1px solid %6; }\n")
             .arg(PANEL, TEXT, FIELD, MUTED, YELLOW, BORDER);
    s += QString(
             "QLineEdit, QSpinBox, QDoubleSpinBox, QTextEdit, QPlainTextEdit { background: %1; color: %2; "
             "border: 1px solid %3; selection-background-color: %4; selection-color: #ffffff; }\n")
             .arg(FIELD, TEXT, BORDER, SELECTION);
    s += QString(
             "QComboBox { background: %1; color: %2; border: 1px solid %3; padding: 2px 2px; "
             "selection-background-color: %4; selection-color: #ffffff; }\n"
             "QComboBox:focus, QComboBox:!editable:on { background: %1; color: %2; }\n"

             "QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %4; "
             "selection-color: #ffffff; font: 9pt; outline: 0; }\n")
             .arg(FIELD, TEXT, BORDER, SELECTION);
    return s;
}

// Notebooks, sliders, scroll areas, menus and tooltips.
QString base_containers() {
    QString s;
    s += QString(
             "QTabWidget::pane { background: %1; border: 0; }\n"
             "QTabBar { background: %1; qproperty-drawBase: 0; }\n"
             "QTabBar::tab { background: %2; color: %3; padding: 6px 14px; font: bold 9pt; border: 0; "
             "margin-right: 2px; }\n"
             "QTabBar::tab:selected { background: %4; color: #000000; }\n"
             "QTabBar::tab:hover:!selected { background: #31404d; color: #ffffff; }\n")
             .arg(BG, PANEL2, TEXT, YELLOW);
    s += QString(
             "QSlider { background: %1; }\n"
             "QSlider::groove:horizontal { background: %2; height: 10px; border: 0; }\n"
             "QSlider::groove:vertical { background: %2; width: 10px; border: 0; }\n"
             "QSlider::handle:horizontal { background: %5; border: 1px solid %4; width: 16px; margin: -4px 0; }\n"
             "QSlider::handle:vertical { background: %5; border: 1px solid %4; height: 16px; margin: 0 -4px; }\n"
             "QSlider::handle:hover, QSlider::handle:pressed { background: %3; }\n")
             .arg(PANEL, TROUGH, BLUE, MUTED, HANDLE);
    s += QString("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: 0; }\n").arg(BG);
    s += QString(
             "QScrollBar:vertical { background: %1; width: 14px; }\n"
             "QScrollBar::handle:vertical { background: %2; min-height: 24px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }\n")
             .arg(PANEL, TROUGH);
    s += QString(
             "QMenuBar { background: %1; color: %2; }\n"
             "QMenuBar::item:selected { background: %3; }\n"
             "QMenu { background: %4; color: %2; border: 1px solid %5; }\n"
             "QMenu::item:selected { background: %6; color: #ffffff; }\n"
             "QMenu::item:disabled { color: #5d6d79; }\n"
             "QMenu::separator { height: 1px; background: %5; margin: 3px 6px; }\n")
             .arg(PANEL, TEXT, PANEL2, PANEL, BORDER, SELECTION);
    s += QString("QToolTip { background: %1; color: %2; border: 1px solid %3; }\n").arg(PANEL, TEXT, BORDER);

    return s;
}

// Named frames, and the labels inside a card.
QString named_frames() {
    QString s;
    s += frame("Dark.TFrame", QString("background: %1;").arg(BG));
    s += frame("TFrame", QString("background: %1;").arg(BG));
    s += frame("Card.TFrame", QString("background: %1; border: 1px solid %2;").arg(PANEL, BORDER));
    s += frame("PopoutBody.TFrame", QString("background: %1; border: 0;").arg(PANEL));
    s += frame("ControlRow.TFrame", QString("background: %1; border: 0;").arg(PANEL));
    s += frame("NormalRow.TFrame", QString("background: %1;").arg(PANEL));
    s += frame("ActiveRow.TFrame", QString("background: %1;").arg(ACTIVE));
    s += frame("EffectRow.TFrame", QString("background: %1;").arg(EFFECT_ACTIVE));
    s += frame("AdvancedDivider.TFrame", "background: #3d5667;");
    // The labels inside a card take the card's colour, not the plain label's.
    s += QString("QFrame[%1=\"ActiveRow.TFrame\"] > QLabel { background: %2; }\n").arg(STYLE_PROPERTY, ACTIVE);
    s += QString("QFrame[%1=\"EffectRow.TFrame\"] > QLabel { background: %2; }\n").arg(STYLE_PROPERTY, EFFECT_ACTIVE);

    return s;
}

// Named labels.
QString named_labels() {
    QString s;
    s += label("TLabel", PANEL, TEXT, 9, false);
    s += label("Header.TLabel", BG, TEXT, 18, true);
    s += label("SubHeader.TLabel", PANEL, YELLOW, 11, true);
    s += label("Status.TLabel", BG, YELLOW, 10, true);
    // Text colours by role: a caption or hint, a note that says little, a reading.
    s += label("Caption.TLabel", PANEL, YELLOW, 9, false);
    s += label("Note.TLabel", PANEL, MUTED, 9, false);
    s += label("Reading.TLabel", PANEL, CYAN, 9, false);
    s += label("SendLive.TLabel", BG, "#39e37a", 10, true);
    s += label("SendBlackout.TLabel", BG, "#ff5a5a", 10, true);
    s += label("SendStopped.TLabel", BG, "#9fb1bf", 10, true);
    // The value and mode-text labels of the channel controls.
    s += label("Value.TLabel", PANEL, YELLOW, 9, false);
    s += label("Mode.TLabel", PANEL, MUTED, 9, false);

    return s;
}

// Named buttons.
QString named_buttons() {
    QString s;
    s += button("TButton", PANEL2, TEXT, "#263847", "#ffffff");
    s += button("ConnectReady.TButton", "#2f6f42", "#ffffff", "#3a8650", "#ffffff");
    s += button("ConnectActive.TButton", "#1f4d7a", "#eaf4ff", "#285e93", "#ffffff");
    s += button("DisconnectReady.TButton", "#8b2d2d", "#ffffff", "#a53636", "#ffffff");
    s += button("DisconnectIdle.TButton", "#34434e", "#9fb1bf", "#3f525f", "#c9d7e2");
    s += button("LearnOn.TButton", "#2d5d44", "#ffffff", "#367255", "#ffffff");
    // Arm and panic keep their colours under the pointer: they must always read the same.
    s += button("Arm.TButton", YELLOW, "#000000", YELLOW, "#000000", 15, "10px 14px");
    s += button("Panic.TButton", RED, "#ffffff", RED, "#ffffff", 13, "10px 14px");
    s += button("PlaylistStartOff.TButton", "#2a6040", "#ffffff", "#347850", "#ffffff");
    s += button("PlaylistStartOn.TButton", "#3edb78", "#04110a", "#4ef18a", "#04110a");
    s += button("PlaylistStop.TButton", "#8d2f2f", "#ffffff", "#a93b3b", "#ffffff");
    s += button("SoundRandomOff.TButton", "#34434e", "#c9d7e2", "#41525f", "#ffffff");
    s += button("SoundRandomOn.TButton", "#35cc70", "#04110a", "#45df80", "#04110a");

    return s;
}

// The playlist tables and the labelled frames.
QString named_tables_and_panels() {
    QString s;
    s += QString(
             "%1 { background: %2; alternate-background-color: %2; color: %3; border: 1px solid %4; "
             "gridline-color: %4; selection-background-color: %5; selection-color: #ffffff; }\n"
             "%1::item { height: 24px; }\n"
             "%1 QHeaderView::section { background: #0f1b24; color: %6; border: 0; font: bold 9pt; "
             "padding: 2px 4px; }\n"
             "%1 QHeaderView::section:hover { background: #1a2a36; color: #ffffff; }\n")
             .arg(QString("QAbstractItemView[%1=\"Playlist.Treeview\"]").arg(STYLE_PROPERTY), FIELD, TEXT, BORDER,
                  SELECTION, YELLOW);

    // Labelled frames.
    s += QString(
             "%1 { background: %2; border: 1px solid %3; margin-top: 10px; padding: 6px 4px 4px 4px; "
             "font: bold 10pt; color: %4; }\n"
             "%1::title { subcontrol-origin: margin; subcontrol-position: top center; background: %2; "
             "color: %4; padding: 0 2px; }\n")
             .arg(sel("QGroupBox", "Panel.TLabelframe"), PANEL, BORDER, YELLOW);
    return s;
}

// The Live Control, Advanced DMX and Fixture Config pages' own styles.
QString live_styles() {
    QString s;
    // The effect trigger buttons: raised, and lit green while their effect is on; they keep
    // their colours under the pointer.
    struct TriggerLook {
        const char* style;
        const char* bg;
        const char* fg;
        const char* pressed;
    };
    for (const TriggerLook& look : {TriggerLook{"TriggerOff.TButton", PANEL2, TEXT, "#263847"},
                                    TriggerLook{"TriggerOn.TButton", "#2f7f46", "#ffffff", "#39a259"}}) {
        s += QString(
                 "%1 { background: %2; color: %3; border: 1px outset #3a4d5c; font: bold 9pt \"%5\"; "
                 "padding: 2px 4px; }\n"
                 "%1:hover { background: %2; color: %3; }\n"
                 "%1:pressed { background: %4; color: #ffffff; border-style: inset; }\n")
                 .arg(sel("QPushButton", look.style), look.bg, look.fg, look.pressed, FONT_FAMILY);
    }
    s += label("StripHeading.TLabel", PANEL, YELLOW, 9, true);
    s += label("MasterCaption.TLabel", PANEL, YELLOW, 10, true);
    // An aperture effect or a speed zone released for the session.
    s += label("Released.TLabel", PANEL, "#38d39f", 9, false);
    // A channel the wire carries below its control's setting.
    s += label("Held.TLabel", PANEL, "#ff9f43", 9, true);
    s += QString("%1 { background: %2; color: %3; }\n").arg(sel("QPlainTextEdit", "StatusBox.TText"), PANEL3, TEXT);
    s += QString(
             "%1::groove:vertical { background: %2; width: 22px; }\n"
             "%1::handle:vertical { background: %3; height: 28px; margin: 0 -3px; border: 1px solid %5; }\n"
             "%1::handle:vertical:hover, %1::handle:vertical:pressed { background: %4; }\n")
             .arg(sel("QSlider", "MasterFader.TScale"), TROUGH, HANDLE, YELLOW, MUTED);
    // A channel row's highlight is its frame's background alone. Everything inside a row
    // is transparent, so the slider's own frame and labels never paint the card colour
    // over the highlight (a dark block), and no child needs restyling when the row's
    // style changes. The trough keeps an edge, so it reads on the blue highlight as well
    // as on the card colour.
    const QString row = sel("QWidget", "ChannelRows.TFrame") + " QFrame#ChannelRow";
    s += QString(
             "%1 QLabel, %1 QSlider, %1 orvane--MiniSlider { background: transparent; }\n"
             "%1 QSlider::groove:horizontal { background: %2; border: 1px solid #3d5667; height: 8px; }\n")
             .arg(row, TROUGH);
    return s;
}

// The Pattern Library's own styles.
QString pattern_styles() {
    QString s;
    // The group tabs look as the notebook's tabs do; the border, in the tab's own colour
    // until the tab has the keyboard, takes the place of two pixels of the padding.
    const QString tab = sel("QPushButton", "GroupTab.TButton");
    s += QString(
             "%1 { background: %2; color: %3; padding: 4px 12px; font: bold 9pt; border: 2px solid %2; }\n"
             "%1:hover:!checked { background: #31404d; color: #ffffff; border-color: #31404d; }\n"
             "%1:checked { background: %4; color: #000000; border-color: %4; }\n"
             "%1:focus { border-color: %4; }\n"
             "%1:checked:focus { border-color: #ffffff; }\n")
             .arg(tab, PANEL2, TEXT, YELLOW);
    s += frame("PatternTile.TFrame", QString("background: %1; border: 1px solid %2;").arg(PANEL, BORDER));
    s += QString("%1:focus { border: 2px solid %2; }\n").arg(sel("QFrame", "PatternTile.TFrame"), YELLOW);
    const QString choice = sel("QPushButton", "FixtureChoice.TButton");
    s += QString(
             "%1 { background: %2; color: %3; padding: 3px 8px; font: bold 9pt; border: 2px solid %2; }\n"
             "%1:hover:!checked { background: #263847; color: #ffffff; border-color: #263847; }\n"
             "%1:checked { background: %4; color: #000000; border-color: %4; }\n"
             "%1:focus { border-color: %5; }\n"
             "%1:checked:focus { border-color: #ffffff; }\n")
             .arg(choice, PANEL2, TEXT, CYAN, YELLOW);
    s += label("ActsOn.TLabel", PANEL, CYAN, 11, true);
    return s;
}

// The cue pages' and the Cue Player's own styles. The tiles' looks are not here: see
// cue_tile_sheet.
QString cue_styles() {
    QString s;
    s += QString(
             "QListWidget[%1=\"AvailableCues.TListbox\"] { background: %2; color: %3; border: 1px solid %4; }\n"
             "QListWidget[%1=\"AvailableCues.TListbox\"]::item:selected { background: %5; color: white; }\n"
             "QListWidget[%1=\"SavedCues.TListbox\"] { background: %2; color: %3; }\n"
             "QListWidget[%1=\"SavedCues.TListbox\"]::item:selected { background: %5; color: %3; }\n")
             .arg(STYLE_PROPERTY, FIELD, TEXT, BORDER, SELECTION);
    s += frame("MeterTrough.TFrame", "background: #101820; border: 1px solid #2a3a47;");
    return s;
}

// The MIDI windows' own styles.
QString midi_styles() {
    QString s;
    // The mapping table's selected row keeps the colour its rows give the selected mapping.
    s += QString("%1::item:selected { background: #1f3950; color: white; }\n")
             .arg(sel("QTableWidget", "MidiMappings.Treeview"));
    return s;
}

// The Settings, Load Main Config and About windows' own styles.
QString settings_styles() {
    QString s;
    // The sound meter's trough, and the peak detector's lamp at rest and on a trigger.
    s += frame("MeterBar.TFrame", "background: #101820; border: 1px solid #2a3a47;");
    s += frame("PeakIdle.TFrame", "background: #3f4c5e; border: 1px solid #2a3a47; border-radius: 7px;");
    s += frame("PeakTrigger.TFrame", "background: #ff5656; border: 1px solid #ff9a9a; border-radius: 7px;");
    // The About window's title, on the card's colour like everything on its canvas, its
    // section lines, its links (underlined by their font) and the scrolling canvas.
    s += label("AboutHeader.TLabel", PANEL, TEXT, 18, true);
    s += frame("AboutDivider.TFrame", QString("background: %1; border: 0;").arg(BORDER));
    s += QString("%1 { background: %2; color: %3; }\n").arg(sel("QLabel", "Link.TLabel"), PANEL, CYAN);
    s += QString("%1 { background: %2; }\n").arg(sel("QWidget", "AboutCanvas.TFrame"), PANEL);
    return s;
}

// The main window's, toolbar's and shared widgets' own styles.
QString shell_styles() {
    QString s;
    // The laser sign's picture sits on the toolbar card without a frame of its own.
    s += QString("%1 { background: %2; border: 0; }\n").arg(sel("QLabel", "Sign.TLabel"), PANEL);
    s += QString("%1::handle:horizontal { width: 20px; }\n").arg(sel("QSlider", "ColorMode.Horizontal.TScale"));
    // The colour bar's row of quick colour buttons, and the buttons' shared shape; each
    // button's colours are its colour's own.
    s += QString("%1 { background: %2; border: 0; }\n").arg(sel("QFrame", "QuickColors.TFrame"), PANEL);
    s += QString(
             "%1 { font: bold 8pt; border: 1px outset #9aa7b1; padding: 2px 0; }\n"
             "%1:pressed { border-style: inset; }\n")
             .arg(sel("QPushButton", "QuickColor.TButton"));
    return s;
}

// The output's state and the safety controls around it. LIVE's magenta is its own: no
// other control may use it, so it can never be mistaken.
QString safety_styles() {
    QString s;
    const auto state = [](const char* style, const char* bg, const char* fg) {
        return QString("%1 { background: %2; color: %3; font: bold 20pt; padding: 2px 10px; border: 2px solid %3; }\n")
            .arg(sel("QLabel", style), bg, fg);
    };
    s += frame("OutputState.TFrame", QString("background: %1; border: 0;").arg(PANEL));
    s += state("StateLive.TLabel", "#ff1fd2", "#ffffff");
    s += state("StatePanic.TLabel", RED, "#ffffff");
    s += state("StateArmed.TLabel", YELLOW, "#000000");
    s += state("StateConnected.TLabel", PANEL, CYAN);
    s += state("StateDisconnected.TLabel", PANEL, MUTED);
    s += state("StateDark.TLabel", PANEL, MUTED);
    return s;
}

// The focus mark of the fields and tabs, last so that it wins over every named look;
// buttons, sliders and lists get a drawn frame (widgets/focus_mark) instead.
QString focus_styles() {
    QString s;
    s += QString(
             "QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QPlainTextEdit:focus, QTextEdit:focus, "
             "QComboBox:editable:focus { border: 1px solid %1; }\n")
             .arg(YELLOW);
    s += QString("QTabBar::tab:focus { text-decoration: underline; }\n");
    return s;
}

}  // namespace

QString style_sheet() {
    return base_controls() + base_containers() + named_frames() + named_labels() + named_buttons() +
           named_tables_and_panels() + live_styles() + pattern_styles() + cue_styles() + midi_styles() +
           settings_styles() + shell_styles() + safety_styles() + focus_styles();
}

void install_styles(QApplication& app) {
    // The fusion style draws every state from the palette and the style sheet alone,
    // like the "clam" theme; without it the platform style stays with the same sheet.
    if (!dynamic_cast<ConsoleStyle*>(app.style())) {
        QStyle* fusion = QStyleFactory::create("Fusion");
        app.setStyle(new ConsoleStyle(fusion ? fusion : QStyleFactory::create(app.style()->name())));
    }
    QPalette colors = app.palette();
    colors.setColor(QPalette::Window, QColor(palette::BG));
    colors.setColor(QPalette::WindowText, QColor(palette::TEXT));
    colors.setColor(QPalette::Base, QColor(palette::FIELD));
    colors.setColor(QPalette::Text, QColor(palette::TEXT));
    colors.setColor(QPalette::Button, QColor(palette::PANEL2));
    colors.setColor(QPalette::ButtonText, QColor(palette::TEXT));
    colors.setColor(QPalette::Highlight, QColor(palette::SELECTION));
    colors.setColor(QPalette::HighlightedText, QColor("#ffffff"));
    app.setPalette(colors);
    QFont font(palette::FONT_FAMILY, 9);
    app.setFont(font);
    app.setStyleSheet(style_sheet());
}

void set_style(QWidget* widget, std::string_view name) {
    if (!widget) return;
    const QString wanted = qt_text(name);
    if (widget->property(STYLE_PROPERTY).toString() == wanted) return;
    widget->setProperty(STYLE_PROPERTY, wanted);
    // A widget not yet polished takes the style when it is first shown; polishing it now
    // as well would style every new page twice.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString style_of(const QWidget* widget) {
    return widget ? widget->property(STYLE_PROPERTY).toString() : QString();
}

QString cue_tile_sheet(const CueTileShape& shape) {
    const QString tile = sel("QPushButton", shape.style);
    QString s;
    // Every colour a tile takes: the colour presets' swatches and the grey of a cue
    // without one, each with the text colour the cue rules give it, keyed by the button's
    // "tile" property (the colour without "#").
    std::vector<std::string_view> tile_colors{CUE_TILE_NO_PRESET};
    for (const NamedColor& preset : COLOR_PRESETS) tile_colors.push_back(preset.swatch);
    for (std::string_view color : tile_colors) {
        const QString background = qt_text(color);
        s += QString(
                 "%1[tile=\"%2\"] { background: %3; color: %4; border: 2px outset %3; }\n"
                 "%1[tile=\"%2\"][chosen=\"true\"] { border: 3px inset %5; }\n")
                 .arg(tile, background.mid(1), background, qt_text(cue_text_color(color)),
                      shape.chosen_in_yellow ? QString(YELLOW) : background);
    }
    s += QString("%1 { font: bold %2pt \"%3\"; padding: %4px %5px; }\n")
             .arg(tile, QString::number(shape.font_points), FONT_FAMILY, QString::number(shape.pad_y),
                  QString::number(shape.pad_x));
    s += QString(
             "%1[tile]:pressed { background: %2; color: #000000; }\n"
             "QFrame[tile_frame=\"true\"][chosen=\"true\"] { border: 2px solid %2; }\n")
             .arg(tile, YELLOW);
    return s;
}

void style_cue_tiles(QWidget* holder, const CueTileShape& shape) {
    if (!holder) return;
    const QString sheet = cue_tile_sheet(shape);
    if (holder->styleSheet() != sheet) holder->setStyleSheet(sheet);
}

void set_fill(QWidget* widget, const QString& background, const QString& border) {
    if (!widget) return;
    const QString sheet = border.isEmpty() ? QString("background: %1; border: 0;").arg(background)
                                           : QString("background: %1; border: 1px solid %2;").arg(background, border);
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

void set_text_color(QWidget* widget, const QString& color) {
    if (!widget) return;
    const QString sheet = QString("color: %1;").arg(color);
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

void set_button_colors(QWidget* button, const QString& background, const QString& text) {
    if (!button) return;
    const QString sheet = QString("QPushButton { background: %1; color: %2; }").arg(background, text);
    if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

int char_width(const QWidget* widget, int chars) {
    return QFontMetrics(widget->font()).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace orvane
