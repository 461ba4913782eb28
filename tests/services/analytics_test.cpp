/*
 * Checks what the analytics component sends by running it in a world whose endpoint is a local
 * server, then reading back the requests that server saw. The fixture points the settings at the
 * server and installs the web requester; makeAnalytics then builds the component, and one frame
 * lets its start step take the screen size and client identifier. LogScreen does not wait for an
 * answer, so a test waits on the server for a count of requests before it looks at them. What the
 * requester reports is gathered in errors.
 */
#include <chrono>
#include <string>
#include <vector>

#include "platform/web/web_request.h"
#include "services/analytics_query.h"
#include "services/google_analytics.h"
#include "tests/services/local_server.h"
#include "tests/services/services_fixture.h"

namespace hunt {
using namespace ::platform;
namespace {

using namespace std::chrono_literals;
using testing::LocalServer;

// The query of a target as key/value pairs in the order sent (values left as sent).
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> out;
    auto q = target.find('?');
    // A target without '?' yields no pairs, while one that ends in '?' yields a single pair of
    // empty strings.
    if (q == std::string::npos) return out;
    std::string rest = target.substr(q + 1);
    size_t start = 0;
    for (;;) {
        size_t amp = rest.find('&', start);
        // The last pair has no '&' after it; npos as the count then takes the rest of the string.
        std::string pair = rest.substr(start, amp == std::string::npos ? amp : amp - start);
        size_t eq = pair.find('=');
        // The cut is at the first '=', so "cd=a=b" gives cd and "a=b", and a piece without '='
        // becomes a key with an empty value.
        out.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

// Gives -1 for a character that is no lower-case hex digit, which unescape turns into a failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1; // upper-case digits are never sent
}

// Undoes the escaping; false on anything the escaping never writes.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%') {
            // Two digits must follow the '%': for "%2" the index i + 2 equals the size, so the
            // input is refused before a read past its end.
            if (i + 2 >= in.size()) return false;
            int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // One escape restores one byte: "%e7" gives 14 * 16 + 7 = 231, and the bytes of a
            // UTF-8 character join up again in out.
            out += char(hi * 16 + lo);
            // With the loop's own step this passes the '%' and both digits, so a restored '%' is
            // not read again: "%2526" comes back as "%26", not "&".
            i += 2;
        } else {
            out += in[i];
        }
    }
    return true;
}

class Analytics : public testing::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        ServiceSettings s;
        s.analyticsEndpoint = server.endpoint();
        useSettings(s);
        WebRequestOptions web;
        // Tests read errors to see that a request was refused or dropped, or that nothing went
        // wrong.
        web.report = [this](const std::string& m) { errors.push_back(m); };
        world->addService(std::make_unique<WebRequests>(web));
    }

    // Returns the component of the newly built object, or null if the object is not found; the
    // world keeps ownership. No frame has run by then, so a test that needs the screen size and
    // identifier must call frames(1) first. The name is pasted into the JSON as it stands and so
    // must hold no quote or backslash.
    GoogleAnalytics* makeAnalytics(const std::string& name = "Analytics") {
        build(R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "GoogleAnalytics",
              "fields": {"propertyID": "UA-0000-1", "bundleID": "com.example.hunt",
                         "appName": "Hunt Game", "appVersion": "1.0"}}]}]})");
        return world->find(name) ? world->find(name)->get<GoogleAnalytics>() : nullptr;
    }

    LocalServer server;
};

TEST_F(Analytics, MainMenuIsSentAsTheExactRequest) {
    useDevice("0123456789abcdef0123456789abcdef", 1280, 720);
    GoogleAnalytics* ga = makeAnalytics();
    ASSERT_TRUE(ga);
    frames(1); // the start step measures the screen and reads the device identifier
    EXPECT_EQ(ga->screenRes, "1280x720");
    ga->LogScreen("Main Menu");
    ASSERT_TRUE(server.waitFor(1));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].body, "");
    // The whole target is compared, so the order of the pairs and the constant a, qt and z values
    // matter as much as the blank written as '+'.
    EXPECT_EQ(seen[0].target,
              "/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=Hunt+Game&a=448166238"
              "&tid=UA-0000-1&aid=com.example.hunt&cid=0123456789abcdef0123456789abcdef"
              "&_u=.sB&av=1.0&_v=ma1b3&cd=Main+Menu&qt=2500&z=185");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Analytics, HostileTitlesKeepFifteenPairsAndComeBackUnchanged) {
    useDevice("id with blank&amp", 800, 600);
    GoogleAnalytics* ga = makeAnalytics();
    frames(1);
    // Each title would upset a careless escaping in its own way. Sent raw, "x&y=z" would add a
    // sixteenth pair, and "%26" would come back as "&".
    const std::vector<std::string> titles = {"&",
                                             "=",
                                             "%",
                                             "+",
                                             "\"quoted\"",
                                             "'",
                                             "a/b\\c",
                                             "中文标题",
                                             "x&y=z",
                                             "100%+1",
                                             "\x01\x02\n",
                                             "?#",
                                             "",
                                             " lead",
                                             "%26",
                                             "a+b c",
                                             "\x7f\xff",
                                             "[{|}]",
                                             "LevelNo3ofZebra"};
    // One at a time, so that none meets the requester's small bound.
    for (size_t i = 0; i < titles.size(); ++i) {
        ga->LogScreen(titles[i]);
        // The server's count runs over the whole test, so title i is in once i + 1 requests are;
        // this also keeps seen in the order of titles.
        ASSERT_TRUE(server.waitFor(i + 1)) << "title " << i;
    }
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), titles.size());
    // The positions matter below: 3 is the screen size, 8 the client identifier and 12 the title.
    const std::vector<std::string> keys = {"v",   "ul", "t",  "sr", "an", "a",  "tid", "aid",
                                           "cid", "_u", "av", "_v", "cd", "qt", "z"};
    for (size_t i = 0; i < titles.size(); ++i) {
        auto pairs = pairsOf(seen[i].target);
        ASSERT_EQ(pairs.size(), 15u) << seen[i].target;
        for (size_t k = 0; k < 15; ++k) EXPECT_EQ(pairs[k].first, keys[k]) << seen[i].target;
        std::string title;
        ASSERT_TRUE(unescape(pairs[12].second, title)) << pairs[12].second;
        EXPECT_EQ(title, titles[i]);
        EXPECT_EQ(pairs[8].second, "id+with+blank%26amp") << "cid is escaped";
        EXPECT_EQ(pairs[3].second, "800x600");
    }
}

TEST_F(Analytics, HeldValuesAreSentUnescapedAndTheNameEscaped) {
    useDevice("id", 1, 2);
    GoogleAnalytics* ga = makeAnalytics();
    // The fields are changed after the build and still show up in the request, so they are read
    // when a view is logged.
    ga->propertyID = "UA-1&x=y";
    ga->bundleID = "com.example/hunt";
    ga->appVersion = "2.0+rc=1";
    ga->appName = "猎人 & co";
    ga->LogScreen("t");
    ASSERT_TRUE(server.waitFor(1));
    // tid, aid and av go out exactly as held, separators and all.
    const std::string target = server.seen()[0].target;
    // The raw target is searched because pairsOf would split the held "UA-1&x=y" into two pairs.
    EXPECT_NE(target.find("&tid=UA-1&x=y&aid=com.example/hunt&"), std::string::npos) << target;
    EXPECT_NE(target.find("&av=2.0+rc=1&_v="), std::string::npos) << target;
    // Both Chinese characters are three UTF-8 bytes long and give three escapes apiece; " & "
    // becomes "+%26+".
    EXPECT_NE(target.find("&an=%e7%8c%8e%e4%ba%ba+%26+co&"), std::string::npos) << target;
}

TEST_F(Analytics, AHeldValueWithABlankStillArrives) {
    useDevice("id", 1, 2);
    GoogleAnalytics* ga = makeAnalytics();
    ga->appVersion = "1.0 beta";
    ga->LogScreen("t");
    ASSERT_TRUE(server.waitFor(1)) << "the address was not refused";
    const std::string target = server.seen()[0].target;
    // A bare blank would end the target in an HTTP request line. In a held value it arrives as
    // %20, unlike the '+' written for a blank in a title.
    EXPECT_NE(target.find("&av=1.0%20beta&_v="), std::string::npos) << target;
}

TEST_F(Analytics, AViewBeforeTheStartStepCarriesEmptyScreenAndClient) {
    useDevice("abc", 1280, 720);
    GoogleAnalytics* ga = makeAnalytics();
    ga->LogScreen("Main Menu"); // same frame as its creation: no start step yet
    ASSERT_TRUE(server.waitFor(1));
    const std::string target = server.seen()[0].target;
    // The next key is part of the search text, which proves that the value is empty and that its
    // pair is still sent.
    EXPECT_NE(target.find("&sr=&an="), std::string::npos) << target;
    EXPECT_NE(target.find("&cid=&_u="), std::string::npos) << target;
}

TEST_F(Analytics, MenuLevelAndHuntViewsArriveInTheOrderSent) {
    useDevice("abc", 1280, 720);
    GoogleAnalytics* ga = makeAnalytics();
    frames(1);
    // The menu's view, the level choice's two (gun first, animal second), the hunt's start.
    const std::vector<std::string> titles = {"Main Menu", "AK47", "Zebra", "LevelNo3ofZebra"};
    // Goes through live, as callers without a pointer to the component do, and sends four views
    // back to back without a frame between them.
    for (const auto& t : titles) GoogleAnalytics::live(*world)->LogScreen(t);
    ASSERT_TRUE(server.waitFor(4));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pairsOf(seen[i].target)[12].second, analyticsEscape(titles[i]));
    EXPECT_EQ(GoogleAnalytics::live(*world), ga);
}

TEST_F(Analytics, ASilentServerDoesNotHoldTheFrame) {
    useDevice("abc", 1280, 720);
    GoogleAnalytics* ga = makeAnalytics();
    frames(1);
    server.goSilent();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        ga->LogScreen("Main Menu");
        world->step(1.f / 60);
    }
    // Taken before the wait below, so that only the logging and the 20 frames are timed.
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(server.waitFor(1)) << "the first view reached the server and waits for its answer";
    // The server answers nothing for 30 s; the frames went on regardless.
    EXPECT_LT(took, 2s);
    // Most of the views were dropped against the small bound, and said so.
    auto* web = world->service<WebRequests>();
    // A dropped view is counted by the requester and also reported through the callback set in
    // SetUp.
    EXPECT_GT(web->dropped(), 0u);
    EXPECT_FALSE(errors.empty());
    server.answer();
}

TEST_F(Analytics, ALaterCopyDestroysItselfAndNeverReplacesTheFirst) {
    useDevice("abc", 1280, 720);
    GoogleAnalytics* first = makeAnalytics("Analytics");
    frames(1);
    // The returned pointer is ignored because the copy is gone after the next frame.
    makeAnalytics("Analytics2");
    // Checked before that frame runs: the first stays the live one even while the copy has yet to
    // be removed.
    EXPECT_EQ(GoogleAnalytics::live(*world), first);
    frames(1);
    EXPECT_EQ(world->findPath("/Analytics2"), nullptr) << "the copy's object is gone";
    EXPECT_EQ(world->components<GoogleAnalytics>().size(), 1u);
    EXPECT_TRUE(world->findPath("/Analytics")->survivesLoads());
}

TEST_F(Analytics, WithoutAnEndpointNothingIsSentAndThatIsSaidOnce) {
    // SetUp has already put the server's address in the settings, so it is cleared there before a
    // view is logged.
    world->service<ServicesConfig>()->settings.analyticsEndpoint.clear();
    GoogleAnalytics* ga = makeAnalytics();
    frames(1);
    ga->LogScreen("Main Menu");
    ga->LogScreen("Zebra");
    // Absence can only be shown for a limited time, so a short wait has to run out here.
    EXPECT_FALSE(server.waitFor(1, 300ms));
    // Two views were logged but one message is expected, so the second view adds none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no analytics endpoint"), std::string::npos);
}

} // namespace
} // namespace hunt
