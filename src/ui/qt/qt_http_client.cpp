/*
 * Runs HTTP GET requests on the event loop and holds each one to its address, redirect and body
 * size rules. A request lives as an entry in pending_ under its id; the reply's signals carry only
 * that id and look the entry up again, so a signal for an ended request does nothing. Results and
 * refusals both end in conclude, which lets go of the reply and hands the response over on a later
 * turn. An abort removes the entry instead, and done is then not called.
 */
#include "ui/qt/qt_http_client.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include "housekeeping/web_address.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

bool web_scheme(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// Whether the reply's error is no more than its HTTP status (Qt turns a 404 into
// ContentNotFoundError, a 500 into InternalServerError, ...). Any other error (a
// connection cut mid-body, a broken chunked encoding) is a network failure, whatever
// status line came before it, and the body received is not the server's answer.
bool error_of_status(QNetworkReply::NetworkError error) {
    // Qt numbers its content errors from 201 and its server errors from 401, so a 404 (203) and a
    // 500 (401) pass, while a connection closed by the remote host (2) does not. The two errors
    // named singly lie outside those ranges: Qt reports them for statuses 407 and 400.
    const int value = static_cast<int>(error);
    return error == QNetworkReply::NoError || error == QNetworkReply::ProxyAuthenticationRequiredError ||
           error == QNetworkReply::ProtocolInvalidOperationError || (value >= 201 && value <= 299) ||
           (value >= 401 && value <= 499);
}

// Whole KiB, rounded down: 1536 bytes read as "1 KiB".
std::string kib(std::size_t bytes) {
    return std::to_string(bytes / 1024) + " KiB";
}

}  // namespace

QtHttpClient::QtHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

// Each abort erases the first entry, so the loop comes to an end. The done callbacks of these
// requests are dropped without being called.
QtHttpClient::~QtHttpClient() {
    while (!pending_.empty()) abort(pending_.begin()->first);
}

// Replaces the earlier list rather than adding to it. Requests already under way keep the
// configuration they were started with.
void QtHttpClient::trust_certificates(const QList<QSslCertificate>& certificates) {
    extra_trust_ = certificates;
    manager_->clearConnectionCache();
}

HttpRequestId QtHttpClient::get(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    const HttpRequestId id = ++last_id_;
    // The entry is made before the address is checked, because refuse needs it to find done. The
    // reference stays good while other requests are added, since a std::map does not move its
    // elements.
    Pending& pending = pending_[id];
    pending.done = std::move(done);
    pending.request = request;
    const QUrl url(qt_text(request.url), QUrl::StrictMode);
    if (!is_web_address(request.url) || !url.isValid() || !web_scheme(url) || url.host().isEmpty()) {
        // The caller has the id before done reports this, as with a failure on the network.
        refuse(id, "not an http or https address");
        return id;
    }
    QNetworkRequest http(url);
    http.setHeader(QNetworkRequest::UserAgentHeader, qt_text(request.user_agent));
    // Qt follows at most max_redirects, never from https to http, and only to http(s);
    // on_redirected holds each hop to the same address rule as every other address.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    http.setMaximumRedirectsAllowed(request.max_redirects);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!extra_trust_.isEmpty()) {
        // Starting from the default configuration keeps the system's authorities; the extra ones
        // are added to them.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extra_trust_);
        http.setSslConfiguration(tls);
    }
    QNetworkReply* reply = manager_->get(http);
    // Qt's own buffer stops just past the cap too, so a flood never piles up unread.
    reply->setReadBufferSize(static_cast<qint64>(request.max_body_bytes) + 1);
    pending.reply = reply;
    pending.current = url;
    connect(reply, &QNetworkReply::redirected, this, [this, id](const QUrl& to) { on_redirected(id, to); });
    // The headers come before the body, so a Content-Length over the cap ends the request before
    // any of the body is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id] { on_data(id); });
    connect(reply, &QIODevice::readyRead, this, [this, id] { on_data(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { on_finished(id); });
    return id;
}

// An unknown or already finished id is ignored. Once conclude has run, the reply is null and only
// the delivery is outstanding; erasing the entry is then enough to stop it.
void QtHttpClient::abort(HttpRequestId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    QNetworkReply* reply = it->second.reply;
    pending_.erase(it);
    if (!reply) return;
    // Disconnected first, because QNetworkReply::abort emits finished at once and would call back
    // into this client.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void QtHttpClient::on_redirected(HttpRequestId id, const QUrl& to) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending& pending = it->second;
    // The hop is compared with the one before it, not with the first address, so a step down from
    // https is noticed anywhere in the chain.
    const QUrl from = pending.current;
    if (!web_scheme(to) || !is_web_address(to.toString(QUrl::FullyEncoded).toStdString())) {
        refuse(id, "redirect to a non-web address refused");
    } else if (from.scheme() == "https" && to.scheme() == "http") {
        refuse(id, "redirect from https to http refused");
    } else if (++pending.redirects > pending.request.max_redirects) {
        // With max_redirects at 3, the third hop raises the count to 3 and passes; the fourth
        // makes it 4 and is refused.
        refuse(id, "more than " + std::to_string(pending.request.max_redirects) + " redirects");
    } else {
        pending.current = to;
    }
}

void QtHttpClient::on_data(HttpRequestId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending& pending = it->second;
    const std::size_t cap = pending.request.max_body_bytes;
    const QVariant announced = pending.reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toULongLong() > cap) {
        refuse(id, "latest.json is larger than " + kib(cap));
        return;
    }
    // Read at most one byte past the cap: enough to know it is too much.
    const qint64 room = static_cast<qint64>(cap) + 1 - pending.body.size();
    // With a cap of 100 and 98 bytes held, room is 3: a body of exactly 100 passes, and a 101st
    // byte is enough to refuse it.
    pending.body += pending.reply->read(room);
    if (static_cast<std::size_t>(pending.body.size()) > cap) refuse(id, "latest.json is larger than " + kib(cap));
}

void QtHttpClient::on_finished(HttpRequestId id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    on_data(id);
    const auto still = pending_.find(id);
    if (still == pending_.end()) return;
    Pending& pending = still->second;
    QNetworkReply* reply = pending.reply;
    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply that never got a status line counts as 0, which fits none of the status ranges below
    // and so ends as a network failure.
    const int code = status.isValid() ? status.toInt() : 0;
    // Qt's own two redirect errors are tested before the 3xx range, so they give the same words as
    // the refusals in on_redirected.
    if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        response = {HttpFailure::refused, 0, "",
                    "more than " + std::to_string(pending.request.max_redirects) + " redirects"};
    } else if (reply->error() == QNetworkReply::InsecureRedirectError) {
        response = {HttpFailure::refused, 0, "", "redirect from https to http refused"};
    } else if (code >= 300 && code <= 399 && reply->error() != QNetworkReply::NoError) {
        // Qt would not follow it (another scheme, its own limit): as refused as ours.
        response.failure = HttpFailure::refused;
        response.error = "redirect refused: " + reply->errorString().toStdString();
    } else if (code >= 200 && code <= 599 && error_of_status(reply->error())) {
        // A 404 comes through here with its body, as an answer for the caller to judge. A 200 cut
        // off mid-body carries an error that error_of_status rejects, so its partial body is left
        // out and the network branch reports it.
        response.status = code;
        response.body = pending.body.toStdString();
    } else {
        response.failure = HttpFailure::network;
        response.error = reply->errorString().toStdString();
    }
    conclude(id, std::move(response));
}

// The status is 0 and the body empty, so nothing already received reaches the caller.
void QtHttpClient::refuse(HttpRequestId id, const std::string& why) {
    conclude(id, {HttpFailure::refused, 0, "", why});
}

// The entry stays in pending_ until delivery, so open_requests still counts it.
void QtHttpClient::conclude(HttpRequestId id, HttpResponse response) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    if (QNetworkReply* reply = it->second.reply) {
        // Same order as in abort, to keep finished from re-entering. The reply may be emitting the
        // signal that led here, so it is deleted later rather than at once.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        it->second.reply = nullptr;
    }
    // Delivered on a later turn, so done never runs inside get, and an abort before then
    // still holds.
    QTimer::singleShot(0, this, [this, id, response = std::move(response)]() mutable {
        const auto found = pending_.find(id);
        if (found == pending_.end()) return;
        // Moved out and erased before the call, so done may itself start or abort requests without
        // touching an entry in use.
        auto done = std::move(found->second.done);
        pending_.erase(found);
        if (done) done(std::move(response));
    });
}

// Returns nothing on success and otherwise the reason as text. Both the raw text and the parsed
// URL must pass before the desktop sees the address.
std::optional<std::string> QtUrlOpener::open_url(const std::string& address) {
    if (!is_web_address(address)) return "not an http or https address";
    const QUrl url(qt_text(address), QUrl::StrictMode);
    if (!url.isValid() || !web_scheme(url)) return "not an http or https address";
    if (!QDesktopServices::openUrl(url)) return "the desktop has no browser for " + address;
    return std::nullopt;
}

}  // namespace orvane
