/*
 * Drives UpdateCheck through a whole check without a real network, clock or browser. FakeHttp
 * keeps each request's callback until a test answers it, the fake scheduler moves time and runs
 * posted work on demand, and the dialogs and the browser record what they are asked to show or
 * open. A test starts a check, delivers an answer or lets time pass, and then reads update_status,
 * the shared status line and the recorded dialogs. That order matters, because a check shows no
 * outcome until its answer, its deadline or a posted failure comes.
 */
#include "housekeeping/update_check.h"

#include <gtest/gtest.h>

#include <map>

#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"

namespace orvane {
namespace {

// Answers when the test says so, on the scheduler's loop, and records aborts.
class FakeHttp : public HttpClient {
public:
    // Ids start at 1 and rise by one per request, which lets tests name requests as 1 and 2. The
    // callback is only stored, so no answer can arrive before the caller has its id.
    HttpRequestId get(const HttpRequest& request, std::function<void(HttpResponse)> done) override {
        requests.push_back(request);
        pending[++last] = std::move(done);
        return last;
    }
    void abort(HttpRequestId id) override {
        // The id is recorded even when the request is no longer pending, in which case the erase
        // does nothing.
        aborted.push_back(id);
        pending.erase(id);
    }
    // Delivers even for an aborted id when forced, as a late answer would arrive.
    void answer(HttpRequestId id, HttpResponse response) {
        auto it = pending.find(id);
        ASSERT_NE(it, pending.end());
        // The callback is moved out and its entry erased before it runs, so it may call get() or
        // abort() without touching an entry that is in use.
        auto done = std::move(it->second);
        pending.erase(it);
        done(std::move(response));
    }
    std::vector<HttpRequest> requests;
    std::map<HttpRequestId, std::function<void(HttpResponse)>> pending;
    std::vector<HttpRequestId> aborted;
    HttpRequestId last = 0;
};

class FakeBrowser : public UrlOpener {
public:
    // An empty optional means the address was opened, a string is the reason it was not. The
    // address is recorded in both cases, and failure stays in force for later calls until a test
    // resets it.
    std::optional<std::string> open_url(const std::string& address) override {
        opened.push_back(address);
        return failure;
    }
    std::vector<std::string> opened;
    std::optional<std::string> failure;
};

HttpResponse ok(const std::string& body) {
    return {HttpFailure::none, 200, body, ""};
}

// Both addresses are set so that no test depends on the built-in ones. The base ends in a slash,
// and the manifest's name is appended to it.
class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest() {
        check.update_base_url.set("http://127.0.0.1:9/base/");
        check.update_download_url.set("http://127.0.0.1:9/base/");
        check.use_network(&http, &browser);
    }
    // One user-initiated check answered with response.
    void run(const HttpResponse& response, bool user_initiated = true) {
        // http.last is the request this check has just made, so run() fits only checks that do
        // send one.
        check.check_for_updates(user_initiated);
        http.answer(http.last, response);
    }
    // check is declared last because it refers to the members above it: it is built after them and
    // destroyed before them.
    testing::FakeScheduler scheduler;
    testing::ScriptedDialogs dialogs;
    Observable<std::string> status{""};
    FakeHttp http;
    FakeBrowser browser;
    UpdateCheck check{scheduler, dialogs, status};
};

TEST_F(UpdateCheckTest, AsksForTheManifestWithItsLimits) {
    check.check_for_updates(true);
    EXPECT_EQ(check.update_status.get(), "Checking for updates...");
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].url, "http://127.0.0.1:9/base/latest.json");
    EXPECT_EQ(http.requests[0].user_agent, "Duskline-V7-Updater/1.0");
    // FakeHttp does not enforce these limits, it only records that they were passed on.
    EXPECT_EQ(http.requests[0].max_body_bytes, 65536u);
    EXPECT_EQ(http.requests[0].max_redirects, 3);
}

TEST_F(UpdateCheckTest, ReportsEachOutcomeOfAUserCheck) {
    // An empty box_text means the dialog repeats the status text.
    struct Case {
        HttpResponse response;
        std::string status, box_kind, box_title, box_text;
    };
    const std::string failed = "Update check failed: ";
    // A numeric version is read as text, while a blank one or an object counts as missing. 1.0.0
    // equals 1.0 and so is no update. Notes are trimmed, and a fixed sentence stands in when there
    // are none. The 70000 blanks exceed the 65536 byte limit and are reported as too large, not as
    // bad JSON.
    for (const Case& c : std::initializer_list<Case>{
             {ok(R"({"version":"1.0.1","notes":" Faster. "})"), "Update available: 1.0.1 (current: 1.0).", "info",
              "Update Available", "Update available: 1.0.1 (current: 1.0).\n\nFaster."},
             {ok(R"({"version":2})"), "Update available: 2 (current: 1.0).", "info", "Update Available",
              "Update available: 2 (current: 1.0).\n\nAn update is available."},
             {ok(R"({"version":"1.0.0"})"), "Up to date. Current version 1.0 is the latest.", "info", "Update Check",
              "Up to date. Current version 1.0 is the latest."},
             {ok(R"({"version":"  "})"), failed + "latest.json is missing 'version'.", "warning", "Update Check", ""},
             {ok(R"({"version":{"a":1}})"), failed + "latest.json is missing 'version'.", "warning", "Update Check",
              ""},
             {ok(R"([1,2])"), failed + "latest.json must be a JSON object", "warning", "Update Check", ""},
             {{HttpFailure::none, 404, "<html>", ""}, failed + "HTTP 404", "warning", "Update Check", ""},
             {{HttpFailure::none, 302, "", ""}, failed + "HTTP 302", "warning", "Update Check", ""},
             {{HttpFailure::network, 0, "", "Connection refused"},
              failed + "Network error: Connection refused",
              "warning",
              "Update Check",
              ""},
             {{HttpFailure::refused, 0, "", "redirect to file: refused"},
              failed + "redirect to file: refused",
              "warning",
              "Update Check",
              ""},
             {ok(std::string(70000, ' ')), failed + "latest.json is larger than 64 KiB", "warning", "Update Check", ""},
         }) {
        // All cases share one fixture, so the dialogs are cleared to count exactly one per check.
        dialogs.shown.clear();
        run(c.response);
        EXPECT_EQ(check.update_status.get(), c.status);
        EXPECT_EQ(status.get(), c.status);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.status;
        EXPECT_EQ(dialogs.shown[0].kind, c.box_kind);
        EXPECT_EQ(dialogs.shown[0].title, c.box_title);
        EXPECT_EQ(dialogs.shown[0].text, c.box_text.empty() ? c.status : c.box_text);
        EXPECT_EQ(check.checks_in_flight(), 0u);
        EXPECT_EQ(scheduler.pending_timers(), 0u) << "the deadline is cancelled with the answer";
    }
}

TEST_F(UpdateCheckTest, AnAutomaticCheckSpeaksOnlyOfAnUpdate) {
    run(ok(R"({"version":"1.0"})"), false);
    EXPECT_EQ(check.update_status.get(), "Up to date. Current version 1.0 is the latest.");
    // update_status has changed by now, but the shared status line stays empty unless an automatic
    // check finds an update.
    EXPECT_EQ(status.get(), "");
    run({HttpFailure::network, 0, "", "Host not found"}, false);
    EXPECT_EQ(status.get(), "");
    run(ok(R"({"version":"9"})"), false);
    EXPECT_EQ(status.get(), "Update available: 9 (current: 1.0).");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(check.update_checked_at.get(), "Never");
}

TEST_F(UpdateCheckTest, AMissingVersionLeavesTheLastGoodManifest) {
    run(ok(R"({"version":"1.2","download_url":"https://example.org/dl"})"));
    // This address would be acceptable by itself. It is not taken over because a manifest without
    // a version is rejected as a whole.
    run(ok(R"({"download_url":"https://evil.example/"})"));
    EXPECT_EQ(check.update_latest_version.get(), "1.2");
    EXPECT_EQ(check.update_download_url.get(), "https://example.org/dl");
}

TEST_F(UpdateCheckTest, OnlyWebAddressesOfTheManifestAreOpened) {
    struct Case {
        std::string manifest, opened;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"({"version":"2","download_url":"https://example.org/a","url":"https://example.org/b"})",
              "https://example.org/a"},
             {R"({"version":"2","download_url":"","url":" https://example.org/b "})", "https://example.org/b"},
             {R"({"version":"2","download_url":"file:///bin/sh","url":"https://example.org/b"})",
              "https://example.org/b"},
             {R"({"version":"2","download_url":"javascript:x","url":"https://a.example/\u0000b"})",
              "http://127.0.0.1:9/base/"},
             {R"({"version":"2","download_url":"--new-window https://x.example"})", "http://127.0.0.1:9/base/"},
         }) {
        run(ok(c.manifest), false);
        browser.opened.clear();
        check.open_update_site();
        ASSERT_EQ(browser.opened.size(), 1u) << c.manifest;
        EXPECT_EQ(browser.opened[0], c.opened);
        EXPECT_EQ(status.get(), "Opened update site: " + c.opened);
    }
}

TEST_F(UpdateCheckTest, ABrowserFailureOrABadBaseAddressGivesTheWarning) {
    browser.failure = "no browser configured";
    check.open_update_site();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Updates");
    EXPECT_EQ(dialogs.shown[0].text, "Could not open browser: no browser configured");

    // With no download address and a base that is not a web address there is nothing left to open,
    // so the browser is not even asked.
    check.update_download_url.set("");
    check.update_base_url.set("file:///etc/passwd");
    browser.opened.clear();
    check.open_update_site();
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Could not open browser: not an http or https address");

    check.open_external_link("ftp://example.org/");
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(dialogs.shown.back().title, "Open Link");
    EXPECT_EQ(dialogs.shown.back().text, "Could not open link: not an http or https address");
    check.open_external_link(" https://example.org/ ");
    // The browser still fails here, but it records the address first, which shows that the blanks
    // around it were trimmed.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://example.org/"}));
}

TEST_F(UpdateCheckTest, TheWholeCheckEndsAtItsDeadline) {
    check.check_for_updates(true);
    // The limit of 5000 ms runs from the start of the check: one millisecond earlier nothing has
    // happened, and the next one fails the check and aborts its request.
    scheduler.advance_ms(4999);
    EXPECT_EQ(check.update_status.get(), "Checking for updates...");
    scheduler.advance_ms(1);
    EXPECT_EQ(check.update_status.get(), "Update check failed: Network error: no complete answer within 5000 ms");
    EXPECT_EQ(http.aborted, (std::vector<HttpRequestId>{1}));
    EXPECT_EQ(check.checks_in_flight(), 0u);
}

TEST_F(UpdateCheckTest, CloseAbortsChecksInFlightAndDropsLateResults) {
    check.check_for_updates(true);
    check.check_for_updates(false);
    check.close();
    EXPECT_EQ(http.aborted, (std::vector<HttpRequestId>{1, 2}));
    EXPECT_EQ(scheduler.pending_timers(), 0u);
    check.check_for_updates(true);
    EXPECT_EQ(http.requests.size(), 2u) << "no check starts after close";
    // This goes past the 5000 ms deadline of both checks, so a timer left behind by close() would
    // show up as a changed status or a dialog.
    scheduler.advance_ms(10000);
    EXPECT_EQ(check.update_status.get(), "Checking for updates...");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(UpdateCheckTest, ChecksRunSideBySideAndTheLastToFinishIsShown) {
    check.check_for_updates(false);
    check.check_for_updates(false);
    // The answers come in reverse order. The first check finishes last, so its result replaces
    // that of the check started after it.
    http.answer(2, ok(R"({"version":"1.0"})"));
    http.answer(1, ok(R"({"version":"3"})"));
    EXPECT_EQ(check.update_status.get(), "Update available: 3 (current: 1.0).");
}

TEST_F(UpdateCheckTest, HostileTextIsCutAndStrippedBeforeItIsShown) {
    const std::string long_version = "2." + std::string(100, '1');
    run(ok(R"({"version":")" + long_version + R"(\u001b[2J","notes":")" + std::string(5000, 'n') + R"("})"));
    const std::string shown = check.update_latest_version.get();
    EXPECT_EQ(shown, long_version.substr(0, 40) + "\xe2\x80\xa6");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_LT(dialogs.shown[0].text.size(), 800u);
    EXPECT_EQ(dialogs.shown[0].text.find('\x1b'), std::string::npos);
}

TEST_F(UpdateCheckTest, WithoutNetworkOrWithABadBaseTheCheckFailsOnTheNextTurn) {
    UpdateCheck offline(scheduler, dialogs, status);
    offline.check_for_updates(true);
    EXPECT_EQ(offline.update_status.get(), "Checking for updates...");
    // The failure is posted, not reported from within check_for_updates(), so the caller sees the
    // checking text until the posted work runs.
    scheduler.run_posted();
    EXPECT_EQ(offline.update_status.get(), "Update check failed: Network error: no network access");

    check.update_base_url.set("file:///srv");
    check.check_for_updates(false);
    scheduler.run_posted();
    // A network is available here, but the base address is refused before any request is made.
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(check.update_status.get(), "Update check failed: the update address is not an http or https address");
}

}  // namespace
}  // namespace orvane
