#pragma once
// Which App a widget works for: set on the main window (and on widgets built with an
// App), found through the parent chain, so pop-outs and pages reach it too.
class QWidget;

namespace orvane {

class App;

void set_widget_app(QWidget* widget, App* app);
App* widget_app(const QWidget* widget);

}  // namespace orvane
