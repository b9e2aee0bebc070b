/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so a failed comparison
 * shows an item's shape, points and colours instead of raw bytes.
 */
#pragma once
// Readable test failures for drawn items.
#include <ostream>

#include "preview/preview_item.h"

namespace orvane {

inline void PrintTo(const PreviewItem& item, std::ostream* os) {
    // Indexed by the numeric value of kind, so the order must match ItemKind.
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

}  // namespace orvane
