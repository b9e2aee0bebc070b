/*
 * Turns a fixture's channel values into a list of drawing items that previews its picture. A
 * PreviewInput is filled either from the values the model holds or from a DMX frame, and draw then
 * clamps it and works out centre, scale and colour. A high effect value selects a line drawing;
 * otherwise the group picks an icon family or a plain text. The finished picture is recoloured,
 * darkened if there is a dark reason, and captioned, in that order, so the later steps keep their
 * own colours.
 */
#include "preview/pattern_preview_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "core/channel_tables.h"
#include "core/fixture_model.h"
#include "preview/pattern_icons.h"
#include "preview/preview_colors.h"

namespace orvane {
namespace {

// Slots 25 and 35 share icon 57 and slots 59-63 icon 54; icons 23, 24 and 32 have no slot.
constexpr std::array<int, 64> BASIC1_SLOT_ICONS = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 55, 56, 12, 13,
                                                   14, 15, 16, 17, 18, 19, 20, 21, 22, 57, 58, 59, 25, 26, 27, 28,
                                                   29, 30, 60, 57, 61, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                                   43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 54, 54, 54, 54};

// The limits are tested from the highest down, and draw calls this only from 203 up, so the last
// branch covers 203 to 214. Just the first branch uses scale, and the last one ignores the beam's
// centre as well.
void draw_effect_body(PreviewCanvas& canvas, int effect, double cx, double cy, double scale, std::string_view color) {
    const double w = canvas.width();
    const double h = canvas.height();
    if (effect >= 235) {
        for (int k = 0; k < 11; ++k) {
            const double a = k * 2 * std::numbers::pi / 11;
            // The rays end on an ellipse with half-axes 120 and 58 times scale. Dividing the turn
            // by 11 keeps the last ray off the first.
            canvas.line({{cx, cy}, {cx + std::cos(a) * 120 * scale, cy + std::sin(a) * 58 * scale}}, color, 2);
        }
    } else if (effect >= 225) {
        for (int i = 0; i < 6; ++i) canvas.line({{50.0 + 55 * i, h - 28}, {cx, 24.0 + 20 * (i % 2)}}, color, 2);
    } else if (effect >= 215) {
        for (int i = 0; i < 5; ++i) {
            canvas.oval(cx - 75 + 30 * i, cy - 40 + 7 * i, cx - 10 + 30 * i, cy + 25 + 7 * i, "", color, 2);
        }
    } else {
        for (int i = 0; i < 7; ++i) {
            const double y = 28 + 16 * i;
            // The right end lies 8 above or 8 below the left one by turns, which makes the rows
            // zigzag.
            canvas.line({{45, y}, {w - 45, y + 16 * (i % 2) - 8}}, color, 2);
        }
    }
}

// The beam's centre: the position channels move it across the area, short of the frame.
PreviewPoint beam_centre(const PreviewInput& input, double w, double h) {
    const auto across = [](int value, double extent) {
        const double half = std::max(0.0, extent / 2 - 24);
        // Value 128 is the exact middle. For an extent of 300, half is 126, so 0 gives 24 and 255
        // gives about 275. An extent of 48 or less leaves no room and the beam stays in the
        // middle.
        return extent / 2 + (std::clamp(value, 0, 255) - 128) / 128.0 * half;
    };
    return {across(input.x_pos, w), across(input.y_pos, h)};
}

// A dark rig: every item of the picture in the shadow colour, so nothing looks lit.
void shade(std::vector<PreviewItem>& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
        // Only colours that are already set are replaced, so an item without a fill does not gain
        // one.
        if (!items[i].fill.empty()) items[i].fill = std::string(PREVIEW_SHADOW);
        if (!items[i].outline.empty()) items[i].outline = std::string(PREVIEW_SHADOW);
    }
}

// These limits repeat the ones in draw_effect_body; change both together, or the label will no
// longer match the drawing.
const char* effect_label(int effect) {
    if (effect >= 235) return "RANDOM FX";
    if (effect >= 225) return "LANDMARK";
    if (effect >= 215) return "ANIMATION";
    return "LINE FX";
}

}  // namespace

int basic1_icon_for_slot(int slot) {
    // Adding 64 after the first remainder brings negative slots into range: -1 becomes 63, and 64
    // becomes 0.
    return BASIC1_SLOT_ICONS[static_cast<std::size_t>(((slot % 64) + 64) % 64)];
}

void draw(PreviewCanvas& canvas, const PreviewInput& input) {
    canvas.clear();
    const int group = std::clamp(input.group, 0, 255);
    const int graphic = std::clamp(input.graphic, 0, 255);
    const int effect = std::clamp(input.effect, 0, 255);
    const int size = std::clamp(input.size, 0, 255);
    const double w = canvas.width();
    const double h = canvas.height();
    const PreviewPoint centre = beam_centre(input, w, h);
    const double cx = centre.x;
    const double cy = centre.y;
    // Size 120 is scale 1 and 255 is 2.125. Below size 30 the floor of 0.25 applies, so the
    // picture never shrinks to nothing.
    const double scale = std::max(0.25, size / 120.0);

    const PreviewColor resolved = preview_color_from_dmx(input.color_dmx, input.color);
    // A fallback that is not a colour never reaches the painter: such a picture is drawn
    // white, and recolouring (which needs a colour) leaves it as drawn.
    const std::string color = hex_to_rgb(resolved.color) ? resolved.color : std::string(ICON_PALETTE[0]);

    canvas.rectangle(2, 2, w - 2, h - 2, "", PREVIEW_FRAME);
    // Marks where the picture begins, after the frame, so that shade leaves the frame alone.
    const std::size_t picture_start = canvas.items().size();

    std::string label;
    std::string debug;
    const auto slot_line = [](const char* family, int slot, int last, int start, int end) {
        return std::string(family) + "Slot " + std::to_string(slot) + " / " + std::to_string(last) +
               "  G:" + std::to_string(start) + "-" + std::to_string(end);
    };
    // Effects from 203 up win over the group. They leave debug empty, so no debug line appears for
    // them.
    if (effect >= 203) {
        draw_effect_body(canvas, effect, cx, cy, scale, color);
        label = effect_label(effect);
    } else if (group / 25 <= 3) {
        const int style = group / 25;
        const bool basic = style <= 1;
        // Basic slots span 4 graphic values and the others 6. Graphic 130 is slot 32 (128-131) in
        // a basic family and slot 21 (126-131) in the other two.
        const int slot = basic ? (graphic / 4) % 64 : (graphic / 6) % 43;
        const int start = slot * (basic ? 4 : 6);
        switch (style) {
            case 0:
                draw_basic1_icon(canvas, basic1_icon_for_slot(slot), cx, cy, scale, color);
                label = "BASIC 1";
                debug = slot_line("", slot, 63, start, start + 3);
                break;
            case 1:
                draw_basic2_icon(canvas, slot, cx, cy, scale, color);
                label = "BASIC 2";
                debug = slot_line("B2 ", slot, 63, start, start + 3);
                break;
            case 2:
                draw_edge_icon(canvas, slot, cx, cy, scale, color);
                label = "EDGE";
                // Slot 42 starts at 252, so its end would be 257 without the cap at 255.
                debug = slot_line("EDGE ", slot, 42, start, std::min(255, start + 5));
                break;
            default:
                draw_punch_icon(canvas, slot, cx, cy, scale, color);
                label = "PUNCH";
                debug = slot_line("PUNCH ", slot, 42, start, std::min(255, start + 5));
                break;
        }
    } else {
        label = "ILDA / APP";
        canvas.text(cx, cy, label, color, PreviewFont{"Segoe UI", 18, true});
    }

    // Must run before shade, whose shadow colour it could otherwise replace, and before the
    // captions are added.
    recolor_preview_items(canvas.items(), resolved.color, resolved.keep_multicolor, resolved.segments);
    if (!input.dark_reason.empty()) {
        shade(canvas.items(), picture_start);
        canvas.text(w / 2, h - 36, "DARK: " + input.dark_reason, PREVIEW_DARK_TEXT, PreviewFont{"Segoe UI", 9, true});
    }

    canvas.text(w / 2, h - 16, label + " / Pattern #" + std::to_string(graphic), MUTED);
    if (input.show_debug && !debug.empty()) {
        canvas.text(10, 10, debug, PREVIEW_DEBUG, PreviewFont{"Segoe UI", 9, true}, TextAnchor::TopLeft);
    }
}

// Draws on a canvas of its own and hands over the items, for callers that keep no canvas.
std::vector<PreviewItem> draw(const PreviewInput& input) {
    PreviewCanvas canvas(input.width, input.height);
    draw(canvas, input);
    return canvas.take_items();
}

PreviewInput preview_input_for(const FixtureModel& fixture, int width, int height, bool show_debug) {
    PreviewInput input;
    input.width = width;
    input.height = height;
    input.group = fixture.get("group");
    input.graphic = fixture.get("graphic");
    input.effect = fixture.get("effect");
    input.size = fixture.get("size");
    input.x_pos = fixture.get("x_pos");
    input.y_pos = fixture.get("y_pos");
    const int color = fixture.get("color");
    input.color_dmx = color;
    input.color = std::string(preset_swatch_near(color));
    input.show_debug = show_debug;
    return input;
}

PreviewInput preview_input_on_wire(const FixtureModel& fixture, const DmxFrame& wire, const std::string& dark_reason,
                                   int width, int height, bool show_debug) {
    PreviewInput input = preview_input_for(fixture, width, height, show_debug);
    const int base = fixture.start() - 1;
    const auto sent = [&](std::string_view key, int fallback) {
        const ChannelEntry* entry = find_channel(fixture.map(), key);
        // The start address counts from 1 and the frame from 0, hence base. A channel missing from
        // the map gives -1 and, like one beyond the frame, yields the fallback.
        const int slot = entry ? base + entry->offset : -1;
        return slot >= 0 && slot < DMX_SLOTS ? int{wire[static_cast<std::size_t>(slot)]} : fallback;
    };
    // A fixture without a master channel also counts as dark, because the fallback is 0. With the
    // master above 0, dark_reason is ignored.
    if (sent("master", 0) == 0) {
        // Nothing lights the rig: the shadow shows the look the controls hold, where
        // they hold it, ready for the moment the light comes back.
        input.dark_reason = dark_reason.empty() ? "master 0" : dark_reason;
        return input;
    }
    input.group = sent("group", input.group);
    input.graphic = sent("graphic", input.graphic);
    input.effect = sent("effect", input.effect);
    // The fallback is inverted too, so the outer subtraction restores it: a held size of 100
    // becomes 155 and then 100 again.
    input.size = 255 - sent("size", 255 - input.size);  // the size goes out inverted
    input.x_pos = sent("x_pos", input.x_pos);
    input.y_pos = sent("y_pos", input.y_pos);
    const int color = sent("color", fixture.get("color"));
    input.color_dmx = color;
    input.color = std::string(preset_swatch_near(color));
    return input;
}

}  // namespace orvane
