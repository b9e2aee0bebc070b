#pragma once
// Asks the update endpoint whether a newer release exists and tells the operator. Every
// byte of the answer is hostile: the whole check has one deadline, the body a size cap,
// and only web addresses of the manifest are ever opened.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/dialogs.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/scheduler.h"
#include "housekeeping/http_client.h"

namespace orvane {

// Where release manifests are published; a setting, like every address the console uses.
inline constexpr const char* DEFAULT_UPDATE_BASE_URL = "https://updates.orvane.studio/laser-control";
inline constexpr std::size_t UPDATE_MAX_BODY_BYTES = 64 * 1024;
inline constexpr int UPDATE_MAX_REDIRECTS = 3;
inline constexpr double UPDATE_DEADLINE_MS = 5000;
// Release notes longer than this are cut in the box, and so are versions on the status line.
inline constexpr std::size_t UPDATE_NOTES_SHOWN_CHARS = 600;
inline constexpr std::size_t UPDATE_VERSION_SHOWN_CHARS = 40;

class UpdateCheck {
public:
    UpdateCheck(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status);
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // The program's web access; without it every check fails with a network error.
    void use_network(HttpClient* http, UrlOpener* browser);

    void check_for_updates(bool user_initiated = true);
    void open_update_site();
    // Opens a web address for the About window's links; a warning box when it cannot.
    void open_external_link(const std::string& address);
    // Aborts every check in flight; answers that still arrive are dropped.
    void close();

    std::string manifest_url() const;
    std::string user_agent() const;
    std::size_t checks_in_flight() const { return in_flight_.size(); }

    void _finalize_update_check(const Json& manifest, const std::string& error, bool user_initiated);

    Observable<std::string> update_base_url{DEFAULT_UPDATE_BASE_URL};
    Observable<std::string> update_status{"Not checked yet."};
    Observable<std::string> update_latest_version{"Unknown"};
    Observable<std::string> update_checked_at{"Never"};
    Observable<std::string> update_download_url{DEFAULT_UPDATE_BASE_URL};
    // The whole check, answer included, ends by this time (a server dripping one byte
    // at a time would otherwise never end). Shorter only in tests.
    double deadline_ms = UPDATE_DEADLINE_MS;

private:
    struct InFlight {
        HttpRequestId request = 0;
        TimerId deadline = 0;
        bool user_initiated = false;
    };
    void on_response(std::uint64_t check, const HttpResponse& response);
    void on_deadline(std::uint64_t check);
    void finish(std::uint64_t check, const Json& manifest, const std::string& error);
    void fail_later(bool user_initiated, const std::string& error);
    std::string local_time_now() const;

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
    HttpClient* http_ = nullptr;
    UrlOpener* browser_ = nullptr;
    std::map<std::uint64_t, InFlight> in_flight_;
    std::uint64_t last_check_ = 0;
    bool closed_ = false;
    // Posted calls and timers hold a weak reference: one that runs after this check is
    // gone does nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Text from the network made fit to show: control characters gone (line breaks kept
// when lines is true), cut to at most max_chars characters with a trailing ellipsis.
std::string shown_text(std::string_view text, std::size_t max_chars, bool lines);

}  // namespace orvane
