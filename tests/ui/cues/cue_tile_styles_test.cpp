// Every colour a cue tile can take has its named look in the application's style sheet.
#include <gtest/gtest.h>

#include <QString>

#include "core/channel_tables.h"
#include "cues/cue_tiles.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

TEST(CueTileStylesTest, EveryPresetColourAndTheGreyOfNoneHasItsTileLook) {
    std::vector<Json> records = {Json::object(), {{"color", 12}}, {{"color", "No Such Colour"}}};
    for (const NamedColor& preset : COLOR_PRESETS) records.push_back({{"color", std::string(preset.name)}});
    for (const char* style : {"CueTile.TButton", "CuePlayerTile.TButton"}) {
        const QString sheet = cue_tile_sheet({.style = style});
        for (const Json& record : records) {
            const QString color = QString::fromStdString(cue_color(record));
            SCOPED_TRACE(color.toStdString() + " " + style);
            const QString text = QString::fromStdString(cue_text_color(color.toStdString()));
            EXPECT_TRUE(sheet.contains(QString("QPushButton[tstyle=\"%1\"][tile=\"%2\"]").arg(style, color.mid(1))));
            EXPECT_TRUE(sheet.contains(QString("[tile=\"%1\"] { background: %2; color: %3; border: 2px outset %2; }")
                                           .arg(color.mid(1), color, text)));
        }
    }
}

// The looks stay with the grids that hold tiles: every other widget of the console is
// matched against the application's sheet, which must not grow a rule per colour.
TEST(CueTileStylesTest, TheApplicationsSheetHoldsNoTileLook) {
    EXPECT_FALSE(style_sheet().contains("[tile="));
}

TEST(CueTileStylesTest, ThePopOutsTilesTakeTheFontAndPaddingOfItsZoom) {
    const QString sheet =
        cue_tile_sheet({.style = "CuePlayerTile.TButton", .font_points = 13, .pad_x = 20, .pad_y = 35});
    EXPECT_TRUE(sheet.contains("QPushButton[tstyle=\"CuePlayerTile.TButton\"] { font: bold 13pt"));
    EXPECT_TRUE(sheet.contains("padding: 35px 20px; }"));
}

}  // namespace
}  // namespace orvane
