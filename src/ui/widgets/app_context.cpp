/*
 * Stores an App pointer as a dynamic property on a widget and finds it again by walking up from
 * any widget below.
 */
#include "ui/widgets/app_context.h"

#include <QVariant>
#include <QWidget>

namespace orvane {
namespace {
constexpr const char* APP_PROPERTY = "orvane_app";
}

void set_widget_app(QWidget* widget, App* app) {
    if (widget) widget->setProperty(APP_PROPERTY, QVariant::fromValue(static_cast<void*>(app)));
}

App* widget_app(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(APP_PROPERTY);
        if (value.isValid()) {
            // A stored null does not end the search: the parent is asked next.
            if (void* app = value.value<void*>()) return static_cast<App*>(app);
        }
    }
    return nullptr;
}

}  // namespace orvane
