#pragma once
// The second start of the console: the running copy is asked to come to the front, the
// user is told, and the new process ends. The lock (instance_lock.h) decides; the local
// socket beside it only carries the one short "come to the front" request.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/observable.h"

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace orvane {

class InstanceLock;

inline constexpr const char* FRONT_REQUEST = "front\n";

// Held by the copy that owns the lock: answers front requests, and nothing else.
class FrontRequestServer : public QObject {
    Q_OBJECT
public:
    // Only the lock holder may listen: any socket file left there is a dead copy's.
    FrontRequestServer(const InstanceLock& lock, QObject* parent);
    bool listening() const;
    // Runs for each well-formed request.
    std::function<void()> on_front;

private:
    void accept();
    void read(QLocalSocket* socket);
    QLocalServer* server_ = nullptr;
    int open_connections_ = 0;
};

// Restores window when minimised, raises it and gives it the focus.
void bring_to_front(QWidget* window);

// The lock holder's part, once its main window is up: front requests raise window.
void answer_front_requests(const InstanceLock& lock, QWidget* window);

// Sends the front request to the running copy; false when it could not be delivered in
// timeout_ms (a stopped copy still takes it into its socket's queue).
bool send_front_request(const std::string& socket_path, int timeout_ms = 1000);

// The whole second start: asks the running copy to the front, then tell_user (the
// "already running" message box when empty). Returns the exit status, 0.
int tell_running_copy(int argc, char** argv, const InstanceLock& lock, const std::function<void()>& tell_user = {});

// Puts on status (and the log) that a second copy could start beside this one, and
// why, when the lock could not be set; nothing when it holds.
void tell_if_unguarded(const InstanceLock& lock, Observable<std::string>& status);
std::string unguarded_message(const InstanceLock& lock);

// The message box of a refused start, above every other window.
void show_already_running_box();

}  // namespace orvane
