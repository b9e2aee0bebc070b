/*
 * Passes close signals from the handler to the event loop through a pipe. catch_close_signals has
 * to run first, since close_on_signals does nothing without the pipe.
 */
#include "ui/qt/close_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

namespace orvane {
namespace {

int pipe_ends[2] = {-1, -1};

void on_close_signal(int) {
    // write may change errno under the code the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipe_ends[1], &byte, 1);  // a full pipe already holds a request
    errno = saved;
}

}  // namespace

void catch_close_signals() {
    if (pipe_ends[0] >= 0) return;
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the draining read
    // loop ends once it is empty.
    if (::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

void close_on_signals(QWidget& window) {
    if (pipe_ends[0] < 0) return;
    auto* notifier = new QSocketNotifier(static_cast<qintptr>(pipe_ends[0]), QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[64];
        // Several waiting signals become one close.
        while (::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
        }
        // Nobody is there to answer a question: the window closes as it is.
        window.setProperty(CLOSING_ON_SIGNAL, true);
        window.close();
    });
}

}  // namespace orvane
