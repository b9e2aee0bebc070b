/*
 * Runs an update check as a chain of callbacks. check_for_updates adds an entry to in_flight_,
 * starts a deadline timer and then a GET; the answer or the timer, whichever comes first, reaches
 * finish, which removes the entry so that the loser finds nothing to do. A check that cannot start
 * goes through fail_later instead. Both ways end in _finalize_update_check, which turns a manifest
 * or an error text into the observables and, for a check the user started, a dialog. After close
 * the object stays closed for good.
 */
#include "housekeeping/update_check.h"

#include <ctime>
#include <exception>

#include "core/constants.h"
#include "core/guarded.h"
#include "core/text.h"
#include "housekeeping/version_compare.h"
#include "housekeeping/web_address.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// A scalar member as text ("any value is taken as its text"); anything else is absent.
std::string member_text(const Json& manifest, const char* key) {
    const auto it = manifest.find(key);
    if (it == manifest.end()) return "";
    if (it->is_string()) return trimmed_text(it->get_ref<const std::string&>());
    // A manifest that gives its version as the number 2 instead of the string "2" still works,
    // since dump writes the digits.
    if (it->is_number()) return it->dump();
    return "";
}

// Bytes of one UTF-8 sequence starting with lead (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xf0 && lead < 0xf8) return 4;
    // Bytes from 0xf8 up also get here, as they fail the first test; the inner test sends them to
    // 1, while 0xe2 gives 3.
    if (lead >= 0xe0) return lead < 0xf0 ? 3 : 1;
    if (lead >= 0xc0) return 2;
    return 1;
}

}  // namespace

// Walks the text by whole UTF-8 sequences, so max_chars counts characters, not bytes, and the cut
// never falls inside a character. The ellipsis comes on top of the limit: "abcd" with a limit of 3
// gives "abc" plus the ellipsis.
std::string shown_text(std::string_view raw, std::size_t max_chars, bool lines) {
    // Line breaks stay for the loop below, which keeps or drops them.
    const std::string clean = screen_text(raw, true);
    const std::string_view text(clean);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = std::min(sequence_length(lead), text.size() - i);
        const bool control = lead < 0x20 || lead == 0x7f;
        const bool kept_break = lines && (lead == '\n' || lead == '\t');
        if (!control || kept_break) {
            // Tested only when one more character is about to be added, so a text of exactly
            // max_chars characters gets no ellipsis, and dropped control characters do not use up
            // the limit.
            if (chars == max_chars) {
                out += "\xe2\x80\xa6";  // ellipsis
                break;
            }
            out.append(text.substr(i, length));
            ++chars;
        }
        i += length;
    }
    return out;
}

UpdateCheck::UpdateCheck(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status)
    : scheduler_(scheduler), dialogs_(dialogs), status_(status) {}

// The scheduler and the web access must still exist at this point, since close cancels timers and
// aborts requests through them.
UpdateCheck::~UpdateCheck() {
    close();
}

// Neither pointer is owned, and either may be null. Request ids are aborted through whichever
// client is set at that moment, so set the client before the first check starts.
void UpdateCheck::use_network(HttpClient* http, UrlOpener* browser) {
    http_ = http;
    browser_ = browser;
}

std::string UpdateCheck::manifest_url() const {
    // Read afresh for each check, so a changed setting takes effect at once. All trailing slashes
    // go, so a base typed with or without them gives the same address.
    std::string base = trimmed_text(update_base_url.get());
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(UPDATE_MANIFEST_PATH);
}

std::string UpdateCheck::user_agent() const {
    return "Duskline-V7-Updater/" + std::string(APP_VERSION);
}

void UpdateCheck::check_for_updates(bool user_initiated) {
    if (closed_) return;
    update_status.set("Checking for updates...");
    const std::string url = manifest_url();
    if (!is_web_address(url)) {
        fail_later(user_initiated, "the update address is not an http or https address");
        return;
    }
    if (!http_) {
        fail_later(user_initiated, "Network error: no network access");
        return;
    }
    // Numbers start at 1 and are not reused, so a late callback of a finished check cannot be
    // taken for a newer one. Several checks may run side by side.
    const std::uint64_t check = ++last_check_;
    InFlight& slot = in_flight_[check];
    slot.user_initiated = user_initiated;
    slot.deadline = scheduler_.after(deadline_ms, [this, check, life = std::weak_ptr<int>(life_)] {
        if (life.lock()) on_deadline(check);
    });
    const HttpRequest request{url, user_agent(), UPDATE_MAX_BODY_BYTES, UPDATE_MAX_REDIRECTS};
    const HttpRequestId id =
        http_->get(request, [this, check, life = std::weak_ptr<int>(life_)](const HttpResponse& response) {
            if (life.lock()) on_response(check, response);
        });
    // Looked up again instead of using slot: had the entry been erased while get ran, the
    // reference would dangle, and there would be no request left to remember.
    const auto it = in_flight_.find(check);
    if (it != in_flight_.end()) it->second.request = id;
}

void UpdateCheck::fail_later(bool user_initiated, const std::string& error) {
    // Finalising always happens on a later turn of the loop, as for a real answer.
    scheduler_.post([this, user_initiated, error, life = std::weak_ptr<int>(life_)] {
        // A posted failure has no entry in in_flight_ that close could remove, so closed_ is
        // tested again when the call runs.
        if (!life.lock() || closed_) return;
        ignoring_failures([&] { _finalize_update_check(Json(), error, user_initiated); });
    });
}

// The tests go from transport to status to size to content, so a body is parsed only for a 2xx
// answer of at most 65536 bytes. An answer whose check has already ended is dropped at the top.
void UpdateCheck::on_response(std::uint64_t check, const HttpResponse& response) {
    if (closed_ || !in_flight_.count(check)) return;
    std::string error;
    Json manifest;
    if (response.failure == HttpFailure::network) {
        error = "Network error: " + response.error;
    } else if (response.failure == HttpFailure::refused) {
        error = response.error;
    } else if (response.status < 200 || response.status > 299) {
        error = "HTTP " + std::to_string(response.status);
    } else if (response.body.size() > UPDATE_MAX_BODY_BYTES) {
        // The request carries the same cap, but testing it here keeps the limit in force with a
        // client that does not apply it.
        error = "latest.json is larger than " + std::to_string(UPDATE_MAX_BODY_BYTES / 1024) + " KiB";
    } else {
        std::string reason;
        std::optional<Json> parsed = parse_json_text(response.body, &reason);
        if (!parsed) {
            error = reason.empty() ? "latest.json is not valid JSON" : reason;
        } else if (!parsed->is_object()) {
            error = "latest.json must be a JSON object";
        } else {
            manifest = std::move(*parsed);
        }
    }
    finish(check, manifest, error);
}

void UpdateCheck::on_deadline(std::uint64_t check) {
    const auto it = in_flight_.find(check);
    if (closed_ || it == in_flight_.end()) return;
    // The timer has just fired, so its id is cleared to keep finish from cancelling it.
    it->second.deadline = 0;
    // A request of 0 means there is nothing to abort. After the abort the client must not call
    // done for this id.
    if (http_ && it->second.request) http_->abort(it->second.request);
    finish(check, Json(),
           "Network error: no complete answer within " + std::to_string(static_cast<long>(deadline_ms)) + " ms");
}

void UpdateCheck::finish(std::uint64_t check, const Json& manifest, const std::string& error) {
    const auto it = in_flight_.find(check);
    if (it == in_flight_.end()) return;
    // Copied because erase destroys the entry. Erasing before the result is reported means that
    // code reached from an observer or a dialog already sees this check as ended.
    const InFlight done = it->second;
    in_flight_.erase(it);
    if (done.deadline) scheduler_.cancel(done.deadline);
    ignoring_failures([&] { _finalize_update_check(manifest, error, done.user_initiated); });
}

void UpdateCheck::close() {
    // Set before the loop, so a callback arriving during the aborts returns at once and no new
    // check can start. Calling close again is harmless, as the destructor does: the map is then
    // empty.
    closed_ = true;
    for (const auto& [check, flight] : in_flight_) {
        if (flight.deadline) ignoring_failures([&] { scheduler_.cancel(flight.deadline); });
        if (http_ && flight.request) ignoring_failures([&] { http_->abort(flight.request); });
    }
    in_flight_.clear();
}

std::string UpdateCheck::local_time_now() const {
    // The time comes from the scheduler, so it follows that clock instead of reading the system's
    // directly.
    const auto seconds = static_cast<std::time_t>(scheduler_.wall_time());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void UpdateCheck::_finalize_update_check(const Json& manifest, const std::string& error, bool user_initiated) {
    // Set before the outcome is known, so a failed check also counts as checked.
    update_checked_at.set(local_time_now());
    // A background check leaves its failure in update_status only; the shared status line and the
    // warning box are kept for checks the user asked for.
    auto report_failure = [&](const std::string& message) {
        update_status.set(message);
        if (!user_initiated) return;
        status_.set(message);
        dialogs_.warning("Update Check", message);
    };
    if (!error.empty()) {
        report_failure("Update check failed: " + shown_text(error, 200, false));
        return;
    }
    const std::string version = manifest.is_object() ? member_text(manifest, "version") : "";
    if (version.empty()) {
        report_failure("Update check failed: latest.json is missing 'version'.");
        return;
    }
    // The shortened text is for display. The comparison below takes the uncut version, so digits
    // lost to the cut cannot change its result.
    const std::string shown_version = shown_text(version, UPDATE_VERSION_SHOWN_CHARS, false);
    update_latest_version.set(shown_version);
    // A manifest address that is not a web address counts as absent.
    std::string download = trimmed_text(update_base_url.get());
    for (const char* key : {"download_url", "url"}) {
        const std::string candidate = member_text(manifest, key);
        if (is_web_address(candidate)) {
            download = candidate;
            break;
        }
    }
    update_download_url.set(download);
    const std::string notes = shown_text(member_text(manifest, "notes"), UPDATE_NOTES_SHOWN_CHARS, true);
    const std::string current(APP_VERSION);
    if (is_remote_version_newer(version, current)) {
        const std::string message = "Update available: " + shown_version + " (current: " + current + ").";
        update_status.set(message);
        // A newer release reaches the shared status line even from a background check; just the
        // dialog depends on user_initiated.
        status_.set(message);
        if (user_initiated) {
            dialogs_.info("Update Available", message + "\n\n" + (notes.empty() ? "An update is available." : notes));
        }
        return;
    }
    // Reached when the published version is equal to this one and also when it is older.
    const std::string message = "Up to date. Current version " + current + " is the latest.";
    update_status.set(message);
    if (user_initiated) {
        status_.set(message);
        dialogs_.info("Update Check", message);
    }
}

void UpdateCheck::open_update_site() {
    std::string address = trimmed_text(update_download_url.get());
    if (address.empty()) address = trimmed_text(update_base_url.get());
    std::optional<std::string> failure;
    // Tested again at the moment of opening, because both observables are public and may have been
    // set since the last check.
    if (!is_web_address(address)) {
        failure = "not an http or https address";
    } else if (!browser_) {
        failure = "no browser available";
    } else {
        failure = browser_->open_url(address);
    }
    if (failure) {
        dialogs_.warning("Updates", "Could not open browser: " + *failure);
        return;
    }
    status_.set("Opened update site: " + address);
}

void UpdateCheck::open_external_link(const std::string& address) {
    const std::string trimmed = trimmed_text(address);
    std::optional<std::string> failure;
    if (!is_web_address(trimmed)) {
        failure = "not an http or https address";
    } else if (!browser_) {
        failure = "no browser available";
    } else {
        failure = browser_->open_url(trimmed);
    }
    // Success stays silent here, whereas open_update_site also writes to the status line.
    if (failure) dialogs_.warning("Open Link", "Could not open link: " + *failure);
}

}  // namespace orvane
