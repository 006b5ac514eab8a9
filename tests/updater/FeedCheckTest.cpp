/*
 * Runs Updater::check against a loopback TLS server whose answer for each path the test scripts
 * beforehand, and compares the returned UpdateCheckOutcome with newer, upToDate or failed. Each
 * test sets a response with server.respond and then calls check with a request built by the
 * fixture, so a scripted answer must be in place before the call it is meant for. The request
 * names the server's own authority file as the trusted certificates, which is what lets the
 * handshake succeed. The server records the request lines it receives, and the tests read them to
 * count and check the exchanges.
 */
#include "TlsTestServer.h"

#include "core/updates/Updater.h"
#include "support/LoopbackListener.h"
#include "updater/FeedCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace norvo {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedResponse;
using testing::TlsTestServer;
using Kind = UpdateCheckOutcome::Kind;

// A std::string copy of the path, so it can serve as the key for server.respond and for
// server.url.
const std::string feedPath(Updater::feedPath);

// The feed text for one entry: the download address is built from the version, so "2.0" yields an
// https address ending in "-2.0.zip", and both optional fields are left empty. Tests reuse it to
// compute the expected entry with readUpdateInfo.
std::string feedBody(const std::string& version) {
    return updateFeedText(
        {version, "https://example.com/Frambly-" + version + ".zip", std::nullopt, std::nullopt});
}

class FeedCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The exchange must reach the loopback server, never a proxy.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
    }

    // The last field is trustedCertificates, filled from this server's authority file so its
    // certificate verifies. The default of 5 s is replaced by the stall tests with shorter or much
    // longer limits.
    updater::HttpsGetRequest request(std::chrono::milliseconds timeout = 5000ms) const {
        return {server.url(feedPath), timeout, 0, server.authorityFile()};
    }

    // Each test gets a fresh server through the fixture, so scripted answers and recorded request
    // lines do not carry over between tests.
    TlsTestServer server;
};

// The installed version is 1.4. Feed 2.0 gives newer, with an entry equal to parsing the same
// body, and feed 1.3 gives upToDate rather than failed.
TEST_F(FeedCheck, ANewerEntryIsFoundAndAnOlderOneIsNothingNewer) {
    server.respond(feedPath, {200, feedBody("2.0")});
    const UpdateCheckOutcome found = Updater::check(request(), "1.4");
    EXPECT_EQ(found.kind, Kind::newer);
    EXPECT_EQ(found.entry, readUpdateInfo(feedBody("2.0")));
    // One plain GET of the feed's path.
    ASSERT_EQ(server.requestLines(), std::vector<std::string>{"GET /frambly/latest.json HTTP/1.1"});

    // Scripting the same path again replaces its answer, as the loop in the next test also relies
    // on.
    server.respond(feedPath, {200, feedBody("1.3")});
    EXPECT_EQ(Updater::check(request(), "1.4"), UpdateCheckOutcome::upToDate());
}

// Each case must give failed, never upToDate: a 404 even with a valid body, no content, non-entry
// text, a plain http download address, an oversized body, or a redirect to a missing path.
TEST_F(FeedCheck, EveryBadAnswerIsAFailure) {
    struct Case {
        const char* what;
        ScriptedResponse response;
    };
    const std::vector<Case> cases = {
        {"404 with a valid entry", {404, feedBody("2.0")}},
        {"204", {204, ""}},
        {"an empty body", {200, ""}},
        {"a page, not an entry", {200, "<html>Hello</html>"}},
        {"an http download address", {200, R"({"version":"2.0","url":"http://example.com/a.zip"})"}},
        {"a body of 70 KiB",
         {200, R"({"version":"2.0","url":"https://example.com/a.zip","notes":")" +
                   std::string(70 * 1024, 'x') + "\"}"}},
        {"a redirect that leads nowhere", {302, "", {"Location: /nowhere.json"}}},
    };
    for (const Case& c : cases) {
        server.respond(feedPath, c.response);
        // Streaming c.what names the case that broke.
        EXPECT_EQ(Updater::check(request(), "1.4"), UpdateCheckOutcome::failed()) << c.what;
    }
    // Just under the limit is read.
    server.respond(feedPath, {200, R"({"version":"2.0","url":"https://example.com/a.zip","notes":")" +
                                       std::string(60 * 1024, 'x') + "\"}"});
    // 60 KiB is accepted while 70 KiB was refused, so the body limit lies between the two.
    EXPECT_EQ(Updater::check(request(), "1.4").kind, Kind::newer);
}

// A 301 to an https address on the same server is followed to the entry. A 302 to a plain http
// listener must be refused.
TEST_F(FeedCheck, RedirectsAreFollowedToHttpsOnly) {
    server.respond(feedPath, {301, "", {"Location: " + server.url("/moved.json")}});
    server.respond("/moved.json", {200, feedBody("2.0")});
    EXPECT_EQ(Updater::check(request(), "1.4").kind, Kind::newer);

    // Nothing is fetched over plain http, not even through a redirect.
    const testing::LoopbackListener plain;
    server.respond(
        feedPath,
        {302, "", {"Location: http://127.0.0.1:" + std::to_string(plain.port()) + "/frambly/latest.json"}});
    EXPECT_EQ(Updater::check(request(), "1.4"), UpdateCheckOutcome::failed());
    // No connection at the listener shows that the http address is refused before any connect, not
    // after reading it.
    EXPECT_FALSE(plain.sawConnection());
    // Nor asked for directly.
    updater::HttpsGetRequest direct = request();
    direct.url = "http://127.0.0.1:" + std::to_string(plain.port()) + "/frambly/latest.json";
    // A request whose own address is http fails the same way, again without touching the listener.
    EXPECT_EQ(Updater::check(direct, "1.4"), UpdateCheckOutcome::failed());
    EXPECT_FALSE(plain.sawConnection());
}

// With a 300 ms limit the check must fail and take at least 250 ms; the 50 ms of slack allows for
// timer granularity.
TEST_F(FeedCheck, AServerThatStallsFailsAtTheTimeOutAndAStopEndsTheWaitEarly) {
    server.respond(feedPath, {200, "", {}, true});
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Updater::check(request(300ms), "1.4"), UpdateCheckOutcome::failed());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);

    std::stop_source stop;
    started = std::chrono::steady_clock::now();
    // The jthread requests a stop after 200 ms and is joined when it goes out of scope.
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    // The timeout here is 30 s, so returning in under 5 s shows that the stop token, not the
    // timeout, ended the wait.
    EXPECT_EQ(Updater::check(request(30'000ms), "1.4", stop.get_token()), UpdateCheckOutcome::failed());
    // The progress callback runs at least once a second.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// A request trusting another server's authority must fail, while the same request with this
// server's authority succeeds.
TEST_F(FeedCheck, ACertificateNotSignedByATrustedAuthorityFails) {
    server.respond(feedPath, {200, feedBody("2.0")});
    const TlsTestServer other;
    updater::HttpsGetRequest untrusted = request();
    untrusted.trustedCertificates = other.authorityFile();
    EXPECT_EQ(Updater::check(untrusted, "1.4"), UpdateCheckOutcome::failed());
    // The same server is read once its authority is trusted.
    EXPECT_EQ(Updater::check(request(), "1.4").kind, Kind::newer);
    // Only one request line was recorded across both checks, so the rejected handshake never sent
    // its GET.
    EXPECT_EQ(server.requestLines().size(), 1u);
}

} // namespace
} // namespace norvo
