/*
 * Makes test output about drawn items readable. The two PrintTo overloads are found by GoogleTest
 * through argument-dependent lookup, and colours_of reduces a picture to its distinct colours.
 */
#pragma once
// Readable test failures for drawn items, and the colours a picture uses.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "preview/preview_item.h"

namespace orvane {

inline void PrintTo(const PreviewItem& item, std::ostream* os) {
    // Indexed by the numeric value of item.kind, so the names must keep the enumerators' order:
    // value 2 prints "polygon".
    static const char* kinds[] = {"line", "oval", "polygon", "rectangle", "arc", "text"};
    *os << kinds[static_cast<int>(item.kind)] << "(";
    for (const PreviewPoint& p : item.points) *os << p.x << "," << p.y << " ";
    *os << "fill=" << item.fill << " outline=" << item.outline << " width=" << item.width;
    if (!item.text.empty()) *os << " text=\"" << item.text << "\"";
    *os << ")";
}

inline void PrintTo(const PreviewPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

inline std::set<std::string> colours_of(const std::vector<PreviewItem>& items) {
    std::set<std::string> colours;
    for (const PreviewItem& item : items) {
        // An empty colour is left out, so fill "" with outline "red" adds one entry.
        if (!item.fill.empty()) colours.insert(item.fill);
        if (!item.outline.empty()) colours.insert(item.outline);
    }
    return colours;
}

}  // namespace orvane
