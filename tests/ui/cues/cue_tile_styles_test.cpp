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
    const QString sheet = style_sheet();
    for (const Json& record : records) {
        const QString color = QString::fromStdString(cue_color(record));
        SCOPED_TRACE(color.toStdString());
        const QString text = QString::fromStdString(cue_text_color(color.toStdString()));
        for (const char* style : {"CueTile.TButton", "CuePlayerTile.TButton"}) {
            EXPECT_TRUE(sheet.contains(QString("QPushButton[tstyle=\"%1\"][tile=\"%2\"]").arg(style, color.mid(1))))
                << style;
        }
        EXPECT_TRUE(sheet.contains(QString("[tile=\"%1\"] { background: %2; color: %3; border: 2px outset %2; }")
                                       .arg(color.mid(1), color, text)));
    }
}

}  // namespace
}  // namespace orvane
