#pragma once
// What running the console from the keyboard alone needs beyond Qt's own: a yellow frame
// around the control in focus (the dark style hides Qt's), and Return pressing the button
// in focus (Space, the usual key, is the panic blackout here).
class QApplication;

namespace orvane {

// Once for the application; later calls change nothing.
void install_keyboard_aids(QApplication& app);

}  // namespace orvane
