#pragma once
// The console's main window: draws what the App holds and forwards what the operator does.
#include <QMainWindow>

#include "core/views.h"

namespace orvane {

class App;

class MainWindow : public QMainWindow, public Views {
    Q_OBJECT
public:
    explicit MainWindow(App& app);
    ~MainWindow() override;

    void destroy_windows() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& app_;
};

}  // namespace orvane
