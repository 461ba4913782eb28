/*
 * Runs the web requester against a loopback HTTP peer and checks what reaches the wire, what is
 * refused, and how long callers and shutdown can be held up. get() hands an address to a
 * background worker, so a test follows progress in two ways: the peer's waitForCount and
 * waitForHeld show arrival, the requester's finished() shows the end of a transfer. Tests that use
 * both declare the peer first, so the requester is destroyed before it. Where reports are
 * collected, their vector is also declared before the requester, because a last report can come
 * from its destructor.
 */
#include "platform/web/web_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

#include "tests/platform/web/capture_server.h"

namespace hunt {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;
using testing::CaptureServer;

// Waits for the requester's worker to finish n transfers.
bool waitFinished(const WebRequests& web, uint64_t n, std::chrono::milliseconds limit = 10s) {
    // The count is read before the deadline, so a transfer that completes during the last sleep
    // still counts as success.
    auto end = std::chrono::steady_clock::now() + limit;
    while (web.finished() < n) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(WebRequests, SendsOneBareGetWithTheAddressAsGiven) {
    CaptureServer server;
    WebRequests web;
    // The target mixes a plus sign, a lower-case escape (%3d) and escaped UTF-8 bytes. A client
    // that decoded and encoded it again could send %3D or %20 instead, and the exact comparison
    // below would fail.
    const std::string target = "/collect?v=1&cd=Main+Menu&x=%26%3d&y=%e4%b8%ad";
    ASSERT_TRUE(web.get(server.endpoint() + target));
    ASSERT_TRUE(server.waitForCount(1));
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, target);
    EXPECT_EQ(reqs[0].body, "");
    // Only what any HTTP client must send, plus what the test server adds about the socket.
    const std::set<std::string> allowed = {"Host",       "Accept",      "LOCAL_ADDR",
                                           "LOCAL_PORT", "REMOTE_ADDR", "REMOTE_PORT"};
    for (const auto& [name, value] : reqs[0].headers)
        EXPECT_TRUE(allowed.count(name)) << "unexpected header " << name << ": " << value;
    EXPECT_TRUE(waitFinished(web, 1));
    EXPECT_EQ(web.dropped(), 0u);
}

TEST(WebRequests, ReturnsBeforeTheServerAnswers) {
    CaptureServer server;
    server.hold();
    WebRequests web;
    ASSERT_TRUE(web.get(server.endpoint() + "/collect?a=1"));
    // get() came back, yet the only answer is still being held by the server.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(web.finished(), 0u);
    server.release();
    EXPECT_TRUE(waitFinished(web, 1));
}

TEST(WebRequests, GivesUpOnASilentServerAndNeverRetries) {
    CaptureServer server;
    server.hold();
    WebRequestOptions opt;
    opt.totalTimeout = 300ms;
    WebRequests web(opt);
    ASSERT_TRUE(web.get(server.endpoint() + "/first"));
    ASSERT_TRUE(web.get(server.endpoint() + "/second"));
    // The second request goes out while the first is still unanswered: the first was abandoned.
    ASSERT_TRUE(server.waitForCount(2));
    // Abandoned transfers count as finished too: neither request got an answer within its 300 ms,
    // yet the count reaches 2. A retry would show as a third entry in the list read below.
    ASSERT_TRUE(waitFinished(web, 2));
    server.release();
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].target, "/first");
    EXPECT_EQ(reqs[1].target, "/second");
}

TEST(WebRequests, DropsAndReportsOnceTheSmallBoundIsReached) {
    CaptureServer server;
    server.hold();
    std::vector<std::string> reports;
    WebRequestOptions opt;
    opt.maxPending = 3;
    opt.report = [&](const std::string& m) { reports.push_back(m); };
    WebRequests web(opt);
    ASSERT_TRUE(web.get(server.endpoint() + "/inflight"));
    // Without this wait /inflight could still sit in the queue and take one of its three places,
    // and then /q2 would be refused.
    ASSERT_TRUE(server.waitForHeld(1)); // the worker is busy with it now
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(web.get(server.endpoint() + "/q" + std::to_string(i)));
    EXPECT_FALSE(web.get(server.endpoint() + "/over1"));
    EXPECT_FALSE(web.get(server.endpoint() + "/over2"));
    EXPECT_EQ(web.dropped(), 2u);
    EXPECT_EQ(web.pending(), 3u);
    ASSERT_EQ(reports.size(), 1u) << "the second drop is counted, not said again";
    EXPECT_NE(reports[0].find("dropped"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("3 requests already waiting"), std::string::npos) << reports[0];

    server.release();
    // Four is the one in flight plus the three queued. Refused requests are absent from the
    // targets below, which must also keep the order of the get() calls.
    ASSERT_TRUE(waitFinished(web, 4));
    std::vector<std::string> targets;
    for (const auto& r : server.requests()) targets.push_back(r.target);
    EXPECT_EQ(targets, (std::vector<std::string>{"/inflight", "/q0", "/q1", "/q2"}));
}

TEST(WebRequests, RefusesAnEmptyAddressWithAMessage) {
    std::vector<std::string> reports;
    WebRequestOptions opt;
    opt.report = [&](const std::string& m) { reports.push_back(m); };
    WebRequests web(opt);
    EXPECT_FALSE(web.get(""));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("empty address"), std::string::npos);
}

TEST(WebRequests, UsesHttpsWhenTheAddressNamesNoScheme) {
    EXPECT_EQ(WebRequests::withScheme("example.org/collect?a=1"),
              "https://example.org/collect?a=1");
    EXPECT_EQ(WebRequests::withScheme("http://127.0.0.1:8/x"), "http://127.0.0.1:8/x");
    EXPECT_EQ(WebRequests::withScheme("https://h/x"), "https://h/x");

    // Over the wire: a TLS hello to a plain-HTTP peer never becomes a GET it understands.
    CaptureServer server;
    WebRequestOptions opt;
    // The peer may keep waiting for a request line that never comes, so the transfer gets a bound
    // of its own, shorter than the 10 s that waitFinished allows.
    opt.totalTimeout = 2s;
    WebRequests web(opt);
    ASSERT_TRUE(web.get("127.0.0.1:" + std::to_string(server.port()) + "/collect?a=1"));
    ASSERT_TRUE(waitFinished(web, 1));
    EXPECT_TRUE(server.requests().empty());
}

TEST(WebRequests, ShutsDownWithoutWaitingForASilentServer) {
    CaptureServer server;
    server.hold();
    WebRequestOptions opt;
    // Ten minutes rules out the timeout as what ends the transfer; only destruction can end it in
    // time. The optional lets the test choose that moment and measure it.
    opt.totalTimeout = 10min;
    std::optional<WebRequests> web(std::in_place, opt);
    ASSERT_TRUE(web->get(server.endpoint() + "/held"));
    ASSERT_TRUE(web->get(server.endpoint() + "/never"));
    ASSERT_TRUE(server.waitForHeld(1));
    // Past the start of libcurl's once-a-second progress call, which a stop used to wait for.
    std::this_thread::sleep_for(300ms);
    auto t0 = std::chrono::steady_clock::now();
    web.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms)
        << "quit waits at most 200 ms for the worker";
    // The requester is gone while the server still holds the answer it never got.
    EXPECT_EQ(server.heldNow(), 1u);
    // /never was queued behind /held, and destruction discards it unsent instead of working
    // through the queue.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(WebRequests, DropsAreCountedAndToldAtMostOncePerInterval) {
    CaptureServer server;
    server.hold();
    std::vector<std::string> reports;
    {
        WebRequestOptions opt;
        opt.maxPending = 1;
        opt.reportEvery = 400ms;
        opt.report = [&](const std::string& m) { reports.push_back(m); };
        WebRequests web(opt);
        ASSERT_TRUE(web.get(server.endpoint() + "/inflight"));
        ASSERT_TRUE(server.waitForHeld(1));
        ASSERT_TRUE(web.get(server.endpoint() + "/waiting"));
        // The first of these drops is told at once and the other 49 are only counted. /later comes
        // after the 400 ms interval and adds its own, giving the 50 in the second report; /last
        // stays untold until the destructor. In all, 50 + 1 + 1 = 52 drops.
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(web.get(server.endpoint() + "/x"));
        EXPECT_EQ(reports.size(), 1u) << "fifty drops within the interval: one line";
        std::this_thread::sleep_for(450ms);
        EXPECT_FALSE(web.get(server.endpoint() + "/later"));
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NE(reports[1].find("50 web request(s) dropped since the last report"),
                  std::string::npos)
            << reports[1];
        EXPECT_FALSE(web.get(server.endpoint() + "/last"));
        EXPECT_EQ(web.dropped(), 52u);
    }
    ASSERT_EQ(reports.size(), 3u) << "what was still untold, at shutdown";
    EXPECT_NE(reports[2].find("1 more web request(s) dropped"), std::string::npos) << reports[2];
    server.release();
}

} // namespace
} // namespace hunt
