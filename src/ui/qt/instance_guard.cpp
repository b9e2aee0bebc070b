/*
 * Lets a second start of the program ask the running copy to come to the front. The second copy
 * calls tell_running_copy, which sends FRONT_REQUEST over a local socket and then tells the user.
 * In the first, answer_front_requests ties a FrontRequestServer to the window; accept and read
 * collect the bytes, and an exact match calls on_front. Both sides take the socket path from the
 * InstanceLock, and only a copy that holds the lock listens.
 */
#include "ui/qt/instance_guard.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "ui/qt/instance_lock.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

// Anything longer than the one request is not a request.
constexpr qint64 MAX_MESSAGE = 16;
constexpr int MAX_OPEN_CONNECTIONS = 4;
constexpr int CONNECTION_TIME_MS = 1000;

}  // namespace

FrontRequestServer::FrontRequestServer(const InstanceLock& lock, QObject* parent) : QObject(parent) {
    if (lock.state() != InstanceLock::State::held) return;
    const QString path = qt_text(lock.socket_path());
    // A socket file left by a crashed copy would make listen fail. Holding the lock is what
    // permits removing it.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(MAX_OPEN_CONNECTIONS);
    if (!server_->listen(path)) {
        delete server_;
        // Null tells listening() that there is no server; the program runs on without one.
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] { accept(); });
}

bool FrontRequestServer::listening() const {
    return server_ && server_->isListening();
}

void FrontRequestServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (open_connections_ >= MAX_OPEN_CONNECTIONS) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open_connections_;
        // Counted down when the socket is destroyed, not when it disconnects, so one waiting for
        // deleteLater still takes a place.
        connect(socket, &QObject::destroyed, this, [this] { --open_connections_; });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that says nothing, or too little, is let go.
        QTimer::singleShot(CONNECTION_TIME_MS, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected would otherwise wait for a further
        // signal.
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

// Collects a message that may arrive in pieces, kept in a property of the socket between calls. It
// is judged once it holds a newline or exceeds 16 bytes.
void FrontRequestServer::read(QLocalSocket* socket) {
    QByteArray buffer = socket->property("front_request").toByteArray();
    // Reads at most one byte over the limit, enough to tell that a message is too long: with 10
    // bytes held, up to 7 more.
    buffer += socket->read(MAX_MESSAGE + 1 - buffer.size());
    if (buffer.size() <= MAX_MESSAGE && !buffer.contains('\n')) {
        socket->setProperty("front_request", buffer);
        return;
    }
    const bool request = buffer == FRONT_REQUEST;
    socket->abort();
    socket->deleteLater();
    if (request && on_front) on_front();
}

void bring_to_front(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
}

// Works without a running event loop by waiting on the socket. timeout_ms applies to each wait,
// not to the whole call, and true means the bytes were written, not that the other copy acted on
// them.
bool send_front_request(const std::string& socket_path, int timeout_ms) {
    if (socket_path.empty()) return false;
    QLocalSocket socket;
    socket.connectToServer(qt_text(socket_path), QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeout_ms)) return false;
    socket.write(FRONT_REQUEST);
    bool sent = true;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeout_ms)) {
            sent = false;
            break;
        }
    }
    socket.disconnectFromServer();
    return sent;
}

void answer_front_requests(const InstanceLock& lock, QWidget* window) {
    // As a child of window the server is deleted along with it, so the captured pointer is not
    // used after that.
    auto* server = new FrontRequestServer(lock, window);
    server->on_front = [window] { bring_to_front(window); };
}

std::string unguarded_message(const InstanceLock& lock) {
    if (lock.state() != InstanceLock::State::unguarded) return "";
    const std::string message = "Not guarded against a second copy: " + lock.problem() +
                                ". Another Orvane Studio started now would share these files.";
    std::fprintf(stderr, "orvane-studio: %s\n", message.c_str());
    return message;
}

void tell_if_unguarded(const InstanceLock& lock, Observable<std::string>& status) {
    const std::string message = unguarded_message(lock);
    if (!message.empty()) status.set(message);
}

void show_already_running_box() {
    QMessageBox box(QMessageBox::Warning, qt_text(APP_TITLE), "Orvane Studio is already running.", QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

int tell_running_copy(int argc, char** argv, const InstanceLock& lock, const std::function<void()>& tell_user) {
    // The message box needs a QApplication, so it is made before anything else here.
    QApplication qt_app(argc, argv);
    // Failing to reach the running copy never keeps the message from showing.
    send_front_request(lock.socket_path());
    if (tell_user) {
        tell_user();
    } else {
        show_already_running_box();
    }
    return 0;
}

}  // namespace orvane
