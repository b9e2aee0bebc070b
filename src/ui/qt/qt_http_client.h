#pragma once
// The engine's HTTP seam over Qt Network, on the interface thread's event loop: no
// thread of its own can outlive the App. It enforces the request's body cap and
// redirect rules itself; the engine keeps the overall deadline.
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>
#include <map>

#include "housekeeping/http_client.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

class QtHttpClient : public QObject, public HttpClient {
    Q_OBJECT
public:
    explicit QtHttpClient(QObject* parent = nullptr);
    ~QtHttpClient() override;

    // Authorities trusted besides the system's (a test's own certificate).
    // Connections already open keep the trust they were made with, so they are dropped.
    void trust_certificates(const QList<QSslCertificate>& certificates);

    HttpRequestId get(const HttpRequest& request, std::function<void(HttpResponse)> done) override;
    void abort(HttpRequestId id) override;
    std::size_t open_requests() const { return pending_.size(); }

private:
    struct Pending {
        QNetworkReply* reply = nullptr;
        std::function<void(HttpResponse)> done;
        QByteArray body;
        HttpRequest request;
        // Where the last hop went (the reply's own url already names the next one).
        QUrl current;
        int redirects = 0;
    };
    void on_redirected(HttpRequestId id, const QUrl& to);
    void on_data(HttpRequestId id);
    void on_finished(HttpRequestId id);
    // Ends the request with response; done runs on a later turn of the loop.
    void conclude(HttpRequestId id, HttpResponse response);
    void refuse(HttpRequestId id, const std::string& why);

    QNetworkAccessManager* manager_ = nullptr;
    QList<QSslCertificate> extra_trust_;
    std::map<HttpRequestId, Pending> pending_;
    HttpRequestId last_id_ = 0;
};

// Opens web addresses with the desktop's browser, and nothing else.
class QtUrlOpener : public UrlOpener {
public:
    std::optional<std::string> open_url(const std::string& address) override;
};

}  // namespace orvane
