// Renders contact sheets of the pattern previews into a folder:
//   preview_contact_sheet OUTPUT_FOLDER [ZOOM]
// One sheet per icon family (every icon number at tile size 128 x 84, family and number
// under each tile), and one with the colour cases and the four effect sketches.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "preview/pattern_icons.h"
#include "preview/pattern_preview_draw.h"
#include "preview/preview_colors.h"
#include "ui/widgets/pattern_preview.h"

namespace {

using namespace orvane;

using IconFn = std::function<void(PreviewCanvas&, int, double, double, double, std::string_view)>;

// Holds drawn items with the unscaled size they were drawn for. write_sheet takes its cell size
// from these sizes, so width and height have to match the canvas the items came from.
struct Tile {
    std::vector<PreviewItem> items;
    int width;
    int height;
    std::string name;
};

// These sizes are before zoom; write_sheet multiplies by zoom only when it makes the image and
// paints into it.
constexpr int TILE_W = 128;
constexpr int TILE_H = 84;
constexpr int NAME_H = 18;
constexpr int GAP = 6;

// One icon alone in a tile: the frame and the icon in its drawn colours, as the rainbow
// colour values show it.
Tile icon_tile(const IconFn& fn, const char* family, int icon) {
    PreviewCanvas canvas(TILE_W, TILE_H);
    canvas.rectangle(2, 2, TILE_W - 2, TILE_H - 2, "", PREVIEW_FRAME);
    // The centre is (64, 42). The divisor is written 120.0 because 85 / 120 in whole numbers would
    // be 0, while this gives about 0.71.
    fn(canvas, icon, TILE_W / 2.0, TILE_H / 2.0, 85 / 120.0, "#ffffff");
    return {canvas.take_items(), TILE_W, TILE_H, std::string(family) + " " + std::to_string(icon)};
}

// Takes the tile size from the input itself, so inputs of different sizes can stand on one sheet.
Tile preview_tile(PreviewInput input, std::string name) {
    return {draw(input), input.width, input.height, std::move(name)};
}

// Lays the tiles out row by row in equal cells, each as large as the widest and the tallest tile,
// and returns whether the image was saved. columns must be above zero because it is a divisor. An
// empty list still gives a thin blank image, since the outer gap remains.
bool write_sheet(const std::vector<Tile>& tiles, int columns, double zoom, const QString& path) {
    int cell_w = 0, cell_h = 0;
    for (const Tile& t : tiles) {
        cell_w = std::max(cell_w, t.width);
        cell_h = std::max(cell_h, t.height);
    }
    // Rounds up so that a part-filled last row is counted: 9 tiles in 8 columns give (9 + 7) / 8 =
    // 2 rows.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    // The pitch runs from one tile's corner to the next. For 128 x 84 tiles it is 134 across and
    // 84 + 18 + 6 = 108 down; the one extra GAP in the image size closes the right and bottom
    // edges.
    const int pitch_x = cell_w + GAP, pitch_y = cell_h + NAME_H + GAP;
    QImage image(static_cast<int>((columns * pitch_x + GAP) * zoom), static_cast<int>((rows * pitch_y + GAP) * zoom),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor("#1a2026"));
    QPainter painter(&image);
    QFont font = QApplication::font();
    font.setPointSizeF(8);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        // i / columns must stay a whole-number division to give the row. With 8 columns and 128 x
        // 84 tiles, tile 9 is in column 1, row 1, so x = 6 + 134 = 140 and y = 6 + 108 = 114.
        const double x = GAP + static_cast<double>(i % columns) * pitch_x;
        const double y = GAP + static_cast<double>(i / columns) * pitch_y;
        // A tile smaller than its cell sits at the cell's top left, and its name goes right below
        // the tile, not at the bottom of the cell.
        paint_preview(painter, t.items, t.width, t.height, QRectF(x * zoom, y * zoom, t.width * zoom, t.height * zoom),
                      QApplication::font());
        painter.setPen(QColor("#d8e2ea"));
        QFont name_font = font;
        // The painter has no scale of its own, so the font has to grow with zoom like the
        // rectangles: zoom 2 gives 16 points.
        name_font.setPointSizeF(8 * zoom);
        painter.setFont(name_font);
        painter.drawText(QRectF(x * zoom, (y + t.height) * zoom, t.width * zoom, NAME_H * zoom), Qt::AlignCenter,
                         QString::fromStdString(t.name));
    }
    // Painting has to be finished before the image is read for saving.
    painter.end();
    return image.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept; an unset or empty one becomes offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [ZOOM]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // atof gives 0 for text that is not a number, and the lower bound turns that into 1. So "abc"
    // and "0.5" both draw at 1, and "2" draws at 2.
    const double zoom = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 1.0;
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    struct Family {
        const char* name;
        const char* file;
        IconFn fn;
        int count;
    };
    const Family families[] = {
        {"BASIC 1", "basic1.png", draw_basic1_icon, BASIC1_ICON_COUNT},
        {"BASIC 2", "basic2.png", draw_basic2_icon, BASIC2_ICON_COUNT},
        {"EDGE", "edge.png", draw_edge_icon, EDGE_ICON_COUNT},
        {"PUNCH", "punch.png", draw_punch_icon, PUNCH_ICON_COUNT},
    };
    bool ok = true;
    for (const Family& family : families) {
        std::vector<Tile> tiles;
        for (int icon = 0; icon < family.count; ++icon) tiles.push_back(icon_tile(family.fn, family.name, icon));
        // One more tile after the counted icons shows what the family's function draws for number
        // 99; its caption ends in "(unknown)".
        tiles.push_back(icon_tile(family.fn, family.name, 99));
        tiles.back().name += " (unknown)";
        // write_sheet stands left of && so that it still runs after an earlier sheet has failed;
        // ok stays false from the first failure on.
        ok = write_sheet(tiles, 8, zoom, out.filePath(family.file)) && ok;
    }

    // Colour cases on basic-1 slot 38 (the eight-pointed star of multicolour segments).
    std::vector<Tile> cases;
    const std::pair<Json, const char*> colors[] = {{Json(7), "fixed red (7)"},       {Json(45), "rainbow (45)"},
                                                   {Json(47), "2 segments (47)"},    {Json(127), "8 segments (127)"},
                                                   {Json(175), "32 segments (175)"}, {Json(220), "analog mix (220)"},
                                                   {Json(252), "gradient (252)"},    {Json(), "absent -> #00d4ff"}};
    for (const auto& [value, name] : colors) {
        PreviewInput input;
        input.width = 148;
        input.height = 88;
        input.graphic = 38 * 4;
        input.color_dmx = value;
        // A null value has no number to look up a swatch for, so that case gets its colour
        // directly.
        input.color = value.is_null() ? "#00d4ff" : std::string(preset_swatch_near(value.get<int>()));
        input.show_debug = false;
        cases.push_back(preview_tile(input, name));
    }
    for (int effect : {203, 215, 225, 240}) {
        PreviewInput input;
        input.effect = effect;
        input.color_dmx = 22;
        input.color = "#00d4ff";
        cases.push_back(preview_tile(input, "effect " + std::to_string(effect)));
    }
    for (int group : {0, 25, 60, 90, 130}) {
        PreviewInput input;
        // A cell fits the largest tile, so these inputs make every cell of the cases sheet at
        // least 300 x 130.
        input.width = 300;
        input.height = 130;
        input.group = group;
        input.graphic = 255;
        input.color_dmx = 46;
        cases.push_back(preview_tile(input, "fixture page, group " + std::to_string(group)));
    }
    // The 8 colour cases, 4 effects and 5 groups make 17 tiles, which take 5 rows of 4 with the
    // last row part filled.
    ok = write_sheet(cases, 4, zoom, out.filePath("cases.png")) && ok;
    std::printf("%s\n", ok ? "sheets written" : "writing a sheet failed");
    return ok ? 0 : 1;
}
