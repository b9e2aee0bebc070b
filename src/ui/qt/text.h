#pragma once
// The engine's UTF-8 text and Qt's strings, converted in one place.
#include <QString>
#include <string>
#include <string_view>

namespace orvane {

inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string std_text(const QString& text) {
    return text.toStdString();
}

}  // namespace orvane
