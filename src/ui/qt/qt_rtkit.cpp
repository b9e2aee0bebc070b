/*
 * Asks the RealtimeKit daemon, over the system D-Bus, for its limits and for realtime scheduling
 * of a thread. Each request blocks the calling thread until the reply or the timeout. Failures
 * come back as 0 or false with the reason in why, which is left untouched on success.
 */
#include "ui/qt/qt_rtkit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

namespace orvane {
namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString PATH = QStringLiteral("/org/freedesktop/RealtimeKit1");
const QString INTERFACE = QStringLiteral("org.freedesktop.RealtimeKit1");
// A refusal comes back at once; a daemon that is slow to start may take a moment.
constexpr int TIMEOUT_MS = 3000;

// QDBus::Block runs no event loop while it waits, so a call from the interface thread would hold
// up the window for as long as 3 seconds.
QDBusMessage call(const QDBusMessage& message) {
    return QDBusConnection::systemBus().call(message, QDBus::Block, TIMEOUT_MS);
}

// One of the daemon's properties, or an invalid variant (why says what went wrong).
QVariant property(const QString& name, std::string& why) {
    if (!QDBusConnection::systemBus().isConnected()) {
        why = "no system D-Bus";
        return {};
    }
    QDBusMessage get = QDBusMessage::createMethodCall(SERVICE, PATH, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << INTERFACE << name;
    const QDBusMessage reply = call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        why = reply.errorMessage().isEmpty() ? "no answer" : reply.errorMessage().toStdString();
        return {};
    }
    // Properties.Get wraps its value in a D-Bus variant, which has to be unwrapped before toInt or
    // toLongLong can read it.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

}  // namespace

int QtRtkit::max_priority(std::string& why) {
    const QVariant value = property(QStringLiteral("MaxRealtimePriority"), why);
    return value.isValid() ? value.toInt() : 0;
}

long long QtRtkit::rttime_usec_max(std::string& why) {
    const QVariant value = property(QStringLiteral("RTTimeUSecMax"), why);
    return value.isValid() ? value.toLongLong() : 0;
}

bool QtRtkit::make_realtime(long thread_id, int priority, std::string& why) {
    QDBusMessage request =
        QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("MakeThreadRealtime"));
    // D-Bus matches argument types exactly: the method takes an unsigned 64-bit thread id and an
    // unsigned 32-bit priority, hence both casts.
    request << QVariant::fromValue(static_cast<qulonglong>(thread_id))
            << QVariant::fromValue(static_cast<uint>(priority));
    const QDBusMessage reply = call(request);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    // An error may carry no text; its D-Bus name then serves as the reason.
    why = reply.errorMessage().isEmpty() ? reply.errorName().toStdString() : reply.errorMessage().toStdString();
    return false;
}

}  // namespace orvane
