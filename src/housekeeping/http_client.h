#pragma once
// The engine's view of the web: one GET at a time per call, answered on the interface
// thread, and opening an address in the browser. Qt Network serves it in the program;
// tests use a local server or a fake.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvane {

using HttpRequestId = std::uint64_t;  // 0 means "no request"

struct HttpRequest {
    std::string url;
    std::string user_agent;
    // The client refuses a larger body: by its announced length and while reading.
    std::size_t max_body_bytes = 64 * 1024;
    // Redirects followed at most; never from https to http, never to another scheme.
    int max_redirects = 3;
};

enum class HttpFailure {
    none,     // an answer arrived; status and body hold it
    network,  // the server was not reached or the transfer broke
    refused,  // the client refused the answer (too large, a forbidden redirect)
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::none;
    int status = 0;
    std::string body;
    // Why, when failure is not none, in the client's own words.
    std::string error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the request; done runs later on the interface thread, never inside get and
    // never after abort(id).
    virtual HttpRequestId get(const HttpRequest& request, std::function<void(HttpResponse)> done) = 0;
    virtual void abort(HttpRequestId id) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens address in the default browser; the reason when that failed.
    virtual std::optional<std::string> open_url(const std::string& address) = 0;
};

}  // namespace orvane
