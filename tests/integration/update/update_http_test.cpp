// The whole update check (engine, Qt Network adapter, the Qt event loop) against a real
// HTTP server on 127.0.0.1: a QTcpServer in this test that answers each path with a
// scripted behaviour, over plain TCP and over TLS with a certificate made for the run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "housekeeping/update_check.h"
#include "support/peer_skip.h"
#include "support/scripted_dialogs.h"
#include "ui/qt/qt_http_client.h"
#include "ui/qt/qt_scheduler.h"

namespace orvane {
namespace {

// Builds a complete HTTP response whose Content-Length is counted from the body, so the client
// knows where it ends while the connection stays open. Lines in extra must each end in CRLF,
// because the blank line that closes the headers follows directly. The scripted server picks such
// a response, or a deliberately broken one, by the first part of the path; the fixture runs one
// update check against it and returns the status text it ended with.
QByteArray reply(const QByteArray& status, const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
           "\r\n" + body;
}

// Answers GET requests by path; TLS when given a certificate and key.
class ScriptedServer : public QTcpServer {
public:
    // Port 0 lets the system choose a free one, which base() then reads back. Without a
    // certificate the server speaks plain HTTP.
    ScriptedServer() { listen(QHostAddress::LocalHost, 0); }
    ScriptedServer(const QSslCertificate& certificate, const QSslKey& key) : certificate_(certificate), key_(key) {
        listen(QHostAddress::LocalHost, 0);
    }
    // A null certificate selects http here and a plain socket in incomingConnection, so the
    // address and the server's behaviour agree. Only the first path segment picks the answer;
    // whatever follows it is free.
    QString base(const QString& route) const {
        return QString("%1://127.0.0.1:%2/%3")
            .arg(certificate_.isNull() ? "http" : "https")
            .arg(serverPort())
            .arg(route);
    }
    QString plain_target;  // where /to_http/ sends the client
    // One entry for each request that carries the header, so the list also serves as a record that
    // the server was asked at all.
    QList<QByteArray> user_agents;

protected:
    // Taking the raw descriptor here replaces Qt's own queue of pending connections. Each socket
    // is a child of the server, so connections still open end with it.
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket = nullptr;
        if (certificate_.isNull()) {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        } else {
            auto* tls = new QSslSocket(this);
            // The descriptor, certificate and key must all be in place before the handshake
            // starts.
            tls->setSocketDescriptor(descriptor);
            tls->setLocalCertificate(certificate_);
            tls->setPrivateKey(key_);
            tls->startServerEncryption();
            socket = tls;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { on_read(socket); });
        // Deleting the socket also deletes the drip timer, which is its child.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void on_read(QTcpSocket* socket) {
        // TCP may deliver a request in pieces, so unfinished bytes are kept in a property of the
        // socket until the blank line arrives.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        const qsizetype end = request.indexOf("\r\n\r\n");
        // Without the blank line everything is kept; with it, only what follows, which may be the
        // start of the next request. GET requests have no body to skip.
        socket->setProperty("request", end < 0 ? request : request.mid(end + 4));
        // On a held connection the bytes are still taken in, but nothing more is answered.
        if (end < 0 || socket->property("held").toBool()) return;
        const QList<QByteArray> lines = request.left(end).split('\n');
        for (const QByteArray& header : lines) {
            // The name is 11 characters long with its colon, and trimming also removes the
            // carriage return left by splitting at newlines.
            if (header.toLower().startsWith("user-agent:")) user_agents.push_back(header.mid(11).trimmed());
        }
        // "GET /ok/latest.json HTTP/1.1" gives the path /ok/latest.json, and splitting that at
        // slashes gives an empty part, then "ok". value() returns an empty string when a part is
        // absent, so a malformed request falls through to the 500 answer.
        const QByteArray path = lines.value(0).split(' ').value(1);
        const QByteArray route = path.split('/').value(1);
        if (route == "ok") {
            socket->write(reply("200 OK", R"({"version":"2.0","download_url":"https://example.org/dl","notes":"n"})"));
        } else if (route == "current") {
            socket->write(reply("200 OK", R"({"version":"1.0"})"));
        } else if (route == "missing") {
            socket->write(reply("404 Not Found", "<html>no</html>"));
        } else if (route == "array") {
            socket->write(reply("200 OK", "[1,2,3]"));
        } else if (route == "announced_big") {
            // 70000 bytes is above 64 KiB (65536), and the header says so before the body is read.
            socket->write(reply("200 OK", QByteArray(70000, ' ')));
        } else if (route == "unannounced_big") {
            // No length: the body ends with the connection, and the client must stop reading.
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"version\":\"2\",\"notes\":\"" +
                          QByteArray(200000, 'x'));
        } else if (route == "drip") {
            // One byte every 100 ms towards a promised 1000 would take well over a minute. The
            // connection is never idle for long, so only a deadline on the whole answer can end
            // the check.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{");
            auto* drip = new QTimer(socket);
            connect(drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip->start(100);
        } else if (route == "broken_chunked") {
            // A chunk of 0x20 bytes announced, 11 sent, then the end: the status line was
            // fine, the answer never complete.
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n{\"version\":");
            socket->disconnectFromHost();
        } else if (route == "cut_short") {
            // The 17 bytes sent are valid JSON by themselves. A client that ignored the promised
            // length of 100 would report version 2.0 instead of a failure.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"version\":\"2.0\"}");
            socket->disconnectFromHost();
        } else if (route == "bidi") {
            // Right-to-left override and isolate marks around the version.
            socket->write(reply("200 OK",
                                "{\"version\":\"\xe2\x80\xae"
                                "2.0\xe2\x81\xa6\"}"));
        } else if (route == "hang") {
            // Reads the request and never answers.
        } else if (route == "to_file") {
            socket->write(reply("302 Found", "", "Location: file:///etc/passwd\r\n"));
        } else if (route == "loop") {
            // Always one hop further: /loop/latest.json, /loop/1/latest.json, /loop/2/...
            const int hop = path.split('/').value(2).toInt() + 1;
            // The first path has latest.json where the number would be, which converts to 0, so
            // the first hop goes to /loop/1, the next to /loop/2, and so on without end.
            socket->write(reply("302 Found", "", "Location: /loop/" + QByteArray::number(hop) + "/latest.json\r\n"));
        } else if (route == "hop") {
            // The location has no scheme or host, so the client must resolve it against the
            // address it asked.
            socket->write(reply("301 Moved Permanently", "", "Location: /ok/latest.json\r\n"));
        } else if (route == "to_http") {
            socket->write(reply("302 Found", "", "Location: " + plain_target.toUtf8() + "\r\n"));
        } else {
            socket->write(reply("500 Internal Server Error", ""));
        }
        // The connection stays open for the client's next request, as a real server's would.
        if (route == "broken_chunked" || route == "cut_short") return;
        if (route == "drip" || route == "hang" || route == "unannounced_big") {
            // Marks the connection so that later bytes on it get no second answer.
            // disconnectFromHost still sends what is waiting to be written before it closes.
            socket->setProperty("held", true);
            if (route == "unannounced_big") socket->disconnectFromHost();
            return;
        }
        // A second request may have arrived together with the first. No further readyRead is
        // certain for bytes already taken in, so they are handled now; an incomplete rest simply
        // stays stored.
        if (!socket->property("request").toByteArray().isEmpty()) on_read(socket);
    }
    QSslCertificate certificate_;
    QSslKey key_;
};

struct Tls {
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for 127.0.0.1, made for this run only.
std::optional<Tls> make_certificate(const QString& folder) {
    QProcess openssl;
    // The key is written without a passphrase so that Qt can read it directly. The address is also
    // given as a subject alternative name of type IP, which is what a client checks when it
    // connects to a bare address.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem", "-days", "2", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // A program that cannot be started also fails here, and the caller treats the empty result as
    // a missing peer rather than a failed test.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        return std::nullopt;
    }
    QFile cert(folder + "/cert.pem"), key(folder + "/key.pem");
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return std::nullopt;
    // The key algorithm must match the one requested from openssl; Qt returns a null key
    // otherwise, which the next check turns into an empty result.
    Tls tls{QSslCertificate(cert.readAll(), QSsl::Pem), QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem)};
    if (tls.certificate.isNull() || tls.key.isNull()) return std::nullopt;
    return tls;
}

// Puts the update check on the real Qt network client and scheduler, with scripted dialogs in
// place of real ones. One UpdateCheck serves the whole test, so what an earlier run left in it is
// still there in the next.
class UpdateHttpTest : public ::testing::Test {
protected:
    UpdateHttpTest() { check.use_network(&http, &browser); }
    // Closes the check while the client and scheduler it uses still exist.
    ~UpdateHttpTest() override { check.close(); }

    // One user-initiated check of base; the status it ended with.
    std::string run(const QString& base, double deadline_ms = UPDATE_DEADLINE_MS) {
        check.update_base_url.set(base.toStdString());
        // The address and the deadline are set before the check starts. The deadline is given on
        // each run, so a short one does not carry over to the next.
        check.deadline_ms = deadline_ms;
        check.check_for_updates(true);
        // Bounded so that a hang fails the test; every row ends well before.
        EXPECT_TRUE(QTest::qWaitFor([&] { return check.checks_in_flight() == 0; }, 20000));
        // A check that was cut off by its deadline or a size limit must have dropped its request
        // too, not just reported the failure.
        EXPECT_EQ(http.open_requests(), 0u);
        return check.update_status.get();
    }

    QtScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    Observable<std::string> status{""};
    QtHttpClient http;
    QtUrlOpener browser;
    // Declared last and so destroyed first, because it was given the scheduler, dialogs and status
    // above and points to http and browser.
    UpdateCheck check{scheduler, dialogs, status};
};

const std::string FAILED = "Update check failed: ";

TEST_F(UpdateHttpTest, EachScriptedAnswerEndsAsItShould) {
    struct Case {
        const char* route;
        double deadline_ms;
        // Only the start is compared, since the rest of a network error is Qt's own wording and
        // can vary.
        std::string status_prefix;
    };
    int agents = 0;
    for (const Case& c : std::initializer_list<Case>{
             {"ok", UPDATE_DEADLINE_MS, "Update available: 2.0 (current: 1.0)."},
             {"current", UPDATE_DEADLINE_MS, "Up to date. Current version 1.0 is the latest."},
             {"missing", UPDATE_DEADLINE_MS, FAILED + "HTTP 404"},
             {"array", UPDATE_DEADLINE_MS, FAILED + "latest.json must be a JSON object"},
             {"announced_big", UPDATE_DEADLINE_MS, FAILED + "latest.json is larger than 64 KiB"},
             {"unannounced_big", UPDATE_DEADLINE_MS, FAILED + "latest.json is larger than 64 KiB"},
             {"drip", 800, FAILED + "Network error: no complete answer within 800 ms"},
             {"hang", 800, FAILED + "Network error: no complete answer within 800 ms"},
             {"to_file", UPDATE_DEADLINE_MS, FAILED},
             {"loop", UPDATE_DEADLINE_MS, FAILED + "more than 3 redirects"},
             // The status line came whole; the body did not: a network failure, not bad JSON.
             {"broken_chunked", UPDATE_DEADLINE_MS, FAILED + "Network error: "},
             {"cut_short", UPDATE_DEADLINE_MS, FAILED + "Network error: "},
             {"bidi", UPDATE_DEADLINE_MS, "Update available: 2.0 (current: 1.0)."},
             {"hop", UPDATE_DEADLINE_MS, "Update available: 2.0 (current: 1.0)."},
         }) {
        // A server per row: no row meets a connection another row left open.
        ScriptedServer server;
        ASSERT_TRUE(server.isListening());
        const std::string got = run(server.base(c.route), c.deadline_ms);
        for (const QByteArray& agent : server.user_agents) EXPECT_EQ(agent, "Duskline-V7-Updater/1.0");
        // The loop above would pass on an empty list, so the entries are counted as well.
        agents += server.user_agents.size();
        EXPECT_EQ(got.substr(0, c.status_prefix.size()), c.status_prefix) << c.route << ": " << got;
    }
    // There are 14 rows with at least one request each; the redirects that are followed add more.
    EXPECT_GE(agents, 14);
    // A refused redirect to file: must not have read the file into any text.
    EXPECT_EQ(check.update_download_url.get(), "https://example.org/dl");
}

TEST_F(UpdateHttpTest, NothingListeningIsANetworkError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Listening for a moment yields a port number that was free. Once closed, a connection to it
    // is refused.
    const quint16 port = closed.serverPort();
    closed.close();
    const std::string got = run(QString("http://127.0.0.1:%1/").arg(port));
    // rfind with position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(got.rfind(FAILED + "Network error: ", 0), 0u) << got;
}

TEST_F(UpdateHttpTest, HttpsWorksOnlyWithTheTrustedCertificateAndNeverFallsBackToHttp) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::optional<Tls> tls = make_certificate(folder.path());
    if (!tls) ORVANE_PEER_MISSING("openssl could not make a certificate (is it installed?)");
    if (!QSslSocket::supportsSsl()) ORVANE_PEER_MISSING("Qt has no TLS backend");
    ScriptedServer secure(tls->certificate, tls->key);
    ScriptedServer plain;
    ASSERT_TRUE(secure.isListening());
    // The target would answer with version 2.0, so a client that followed the redirect would
    // report an update and leave a trace in plain.user_agents.
    secure.plain_target = plain.base("ok/latest.json");

    // Not trusted yet: the self-signed certificate is refused.
    std::string got = run(secure.base("ok"));
    EXPECT_EQ(got.rfind(FAILED + "Network error: ", 0), 0u) << got;

    // The same server and certificate are used again, so trust is the only thing that changes
    // between the refusal above and the success below.
    http.trust_certificates(QList<QSslCertificate>{tls->certificate});
    EXPECT_EQ(run(secure.base("ok")), "Update available: 2.0 (current: 1.0).");
    // A redirect that stays on https is followed, which shows that the refusal below concerns the
    // change of scheme and not redirects as such.
    EXPECT_EQ(run(secure.base("hop")), "Update available: 2.0 (current: 1.0).");
    got = run(secure.base("to_http"));
    EXPECT_EQ(got, FAILED + "redirect from https to http refused");
    EXPECT_TRUE(plain.user_agents.isEmpty()) << "the http server was never asked";
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
    // Qt's sockets, timers and event loop need an application object, so it is created before the
    // tests run and lives until they have ended.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
