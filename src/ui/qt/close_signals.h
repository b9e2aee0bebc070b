#pragma once
// SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C) and SIGHUP (terminal closed) close the
// main window the way its close button does, so the console shuts down in its order,
// zero frames and saving included. The handlers only write a byte into a pipe; the event
// loop reads it.
class QWidget;

namespace orvane {

// First thing in the entry point: from here on these signals wait in the pipe.
void catch_close_signals();
// A caught signal, also one caught before this call, closes window.
void close_on_signals(QWidget& window);
// The property a window closed by a signal carries while it closes: it asks nothing.
inline constexpr const char* CLOSING_ON_SIGNAL = "orvane_closing_on_signal";

}  // namespace orvane
