#pragma once
// The named widget styles ("Card.TFrame", "Arm.TButton", ...): one application style
// sheet keyed by each widget's "tstyle" property, so a state change is a property change.
#include <QString>
#include <string_view>

class QApplication;
class QWidget;

namespace orvane {

inline constexpr const char* STYLE_PROPERTY = "tstyle";

// The whole style sheet, every named style with its settings.
QString style_sheet();
// The dark palette, the fonts and the style sheet for the whole application.
void install_styles(QApplication& app);
// Gives widget a named style (re-polished at once when it changes).
void set_style(QWidget* widget, std::string_view name);
QString style_of(const QWidget* widget);
// The cue tiles' looks: a colour each, the selected and the pressed one. They are given
// to the frame that holds a grid of tiles, not to the whole application, so the other
// widgets are not matched against a rule per colour; the pop-out's tiles take the font
// and padding its zoom gives.
struct CueTileShape {
    const char* style = "CueTile.TButton";
    int font_points = 10;
    int pad_x = 8;
    int pad_y = 8;
    // The pop-out marks the selected tile's inset border in yellow, the page in its colour.
    bool chosen_in_yellow = false;
};
QString cue_tile_sheet(const CueTileShape& shape);
void style_cue_tiles(QWidget* holder, const CueTileShape& shape);
// A colour that comes from the show's data (a swatch, a level, a cue's colour): the looks
// that cannot be named styles. An empty border keeps none.
void set_fill(QWidget* widget, const QString& background, const QString& border = {});
void set_text_color(QWidget* widget, const QString& color);
// A button whose colours are its content's (a colour button, a cue tile); the rest of its
// look comes from its named style.
void set_button_colors(QWidget* button, const QString& background, const QString& text);
// The width of chars average characters of widget's font, as "width in characters" asks.
int char_width(const QWidget* widget, int chars);

}  // namespace orvane
