/*
 * Pins down the text of a screen view before it is sent: the order of its fifteen pairs, how each
 * value is encoded, and how the address is joined. Two treatments run through the cases. The app
 * name, client and title are fully escaped, so they cannot break a pair apart, while screen size,
 * property, bundle and version keep their separators and have just the bytes an address cannot
 * hold encoded. The local split and decode helpers take a query apart without using the code under
 * test, which makes the round-trip case an independent check.
 */
#include "services/analytics_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hunt {
namespace {

// Keeps empty pieces, so "cd=" split at '=' gives "cd" and "", and an empty string gives one empty
// piece. The size checks below depend on that: an empty title must still count as a pair with two
// halves.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        // For the last piece `at` is npos, and npos - start is still a huge count that substr cuts
        // back to the end of the string.
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Undoes the escaping the way an analytics server reads a query value.
std::string decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            // Needs two characters after the '%': in "%26" the last index is 2, below the size 3.
            // A shorter tail is copied as it stands.
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

ScreenViewFields sampleFields() {
    ScreenViewFields f;
    f.screenRes = "1280x720";
    f.appName = "Wild Hunt";
    f.propertyID = "UA-000000-1";
    f.bundleID = "org.example.hunt";
    f.clientID = "0123456789abcdef0123456789abcdef";
    f.appVersion = "1.0";
    return f;
}

TEST(AnalyticsQuery, MainMenuViewIsExactlyTheFifteenPairs) {
    EXPECT_EQ(screenViewQuery(sampleFields(), "Main Menu"),
              "v=1&ul=en-us&t=appview&sr=1280x720&an=Wild+Hunt&a=448166238&tid=UA-000000-1"
              "&aid=org.example.hunt&cid=0123456789abcdef0123456789abcdef&_u=.sB&av=1.0"
              "&_v=ma1b3&cd=Main+Menu&qt=2500&z=185");
}

TEST(AnalyticsQuery, BeforeTheStartStepScreenAndClientAreEmpty) {
    ScreenViewFields f = sampleFields();
    f.screenRes.clear();
    f.clientID.clear();
    std::string q = screenViewQuery(f, "Main Menu");
    EXPECT_NE(q.find("&sr=&an="), std::string::npos) << q;
    EXPECT_NE(q.find("&cid=&_u=.sB"), std::string::npos) << q;
}

TEST(AnalyticsEscape, Table) {
    // The row with a zero byte gives its length explicitly, because a plain literal would end at
    // the zero and test "a" alone.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"", ""},
        {"Main Menu", "Main+Menu"},
        {"&", "%26"},
        {"=", "%3d"},
        {"%", "%25"},
        {"+", "%2b"},
        {"\"quoted\"", "%22quoted%22"},
        {"it's", "it%27s"},
        {"a/b\\c", "a%2fb%5cc"},
        {"LevelNo3ofZebra", "LevelNo3ofZebra"},
        {"中", "%e4%b8%ad"},
        {"观看广告解锁", "%e8%a7%82%e7%9c%8b%e5%b9%bf%e5%91%8a%e8%a7%a3%e9%94%81"},
        {std::string("a\0b", 3), "a%00b"},
        {"\t\n\r\x1f", "%09%0a%0d%1f"},
        {"\x7f", "%7f"},
        {"-._~*()", "-._~*()"},
        {"AZaz09", "AZaz09"},
        {"  ", "++"},
    };
    for (const auto& [in, want] : table) EXPECT_EQ(analyticsEscape(in), want) << "for " << in;
}

TEST(AnalyticsEscape, EveryByteFollowsTheRule) {
    // The printable characters that must be escaped. Those left out, such as '-', '.', '_', '~',
    // '*', '(' and ')', are expected to pass through unchanged.
    const std::string marks = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static const char hex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
        std::string in(1, char(b));
        std::string want;
        if (b == ' ') {
            want = "+";
        } else if (b < 32 || b > 126 || marks.find(char(b)) != std::string::npos) {
            // High half first, in lower case: '/' is byte 47, so 47 >> 4 is 2 and 47 & 15 is 15,
            // which gives "%2f".
            want = {'%', hex[b >> 4], hex[b & 15]};
        } else {
            want = in;
        }
        EXPECT_EQ(analyticsEscape(in), want) << "byte " << b;
    }
}

TEST(AnalyticsQuery, AnyTitleKeepsFifteenPairsInOrderAndRoundTrips) {
    const std::vector<std::string> titles = {
        "&",
        "=",
        "%",
        "+",
        "\"",
        "'",
        "/",
        "a&cd=evil",
        "x=1&y=2",
        "100%",
        "C++ & more",
        "中文标题",
        "\x01\x02\x7f",
        "?#",
        "",
        "     ",
        "tab\there",
        "%26",
        "LevelNo10ofTiranosaurus",
    };
    const std::vector<std::string> keys = {"v",   "ul", "t",  "sr", "an", "a",  "tid", "aid",
                                           "cid", "_u", "av", "_v", "cd", "qt", "z"};
    ScreenViewFields f = sampleFields();
    // These values hold separators too, so a missing escape in the name or the client breaks the
    // counts below just as one in the title would.
    f.appName = "Hunt & Shoot = fun";
    f.clientID = "id with/odd=chars";
    for (const auto& title : titles) {
        auto pairs = split(screenViewQuery(f, title), '&');
        ASSERT_EQ(pairs.size(), 15u) << "title " << title;
        for (size_t i = 0; i < pairs.size(); ++i) {
            auto kv = split(pairs[i], '=');
            // A raw '=' inside a value would make three pieces here, and a raw '&' would already
            // have changed the pair count above.
            ASSERT_EQ(kv.size(), 2u) << pairs[i];
            EXPECT_EQ(kv[0], keys[i]);
            if (keys[i] == "cd") {
                EXPECT_EQ(decode(kv[1]), title);
            }
            if (keys[i] == "an") {
                EXPECT_EQ(decode(kv[1]), f.appName);
            }
            if (keys[i] == "cid") {
                EXPECT_EQ(decode(kv[1]), f.clientID);
            }
        }
    }
}

TEST(AnalyticsQuery, PropertyBundleAndVersionGoOutAsHeld) {
    ScreenViewFields f = sampleFields();
    f.propertyID = "UA-1&x=2";
    f.bundleID = "a=b";
    f.appVersion = "1.0 beta/2";
    f.screenRes = "1x1&";
    std::string q = screenViewQuery(f, "Main Menu");
    EXPECT_NE(q.find("&tid=UA-1&x=2&aid=a=b&cid="), std::string::npos) << q;
    // The blank alone is encoded: an address holding it would be refused and the view lost.
    EXPECT_NE(q.find("&av=1.0%20beta/2&_v=ma1b3"), std::string::npos) << q;
    // The '&' held in the screen size stays raw, so it stands directly before the separator of the
    // next pair.
    EXPECT_NE(q.find("&sr=1x1&&an="), std::string::npos) << q;
}

TEST(AnalyticsQuery, HeldValuesNeverCarryBytesAnAddressCannotHold) {
    ScreenViewFields f = sampleFields();
    f.propertyID = "UA-1\tx";
    f.bundleID = "com.例";
    f.appVersion = "1.0+rc=1&x";
    std::string q = screenViewQuery(f, "t");
    EXPECT_NE(q.find("&tid=UA-1%09x&aid=com.%e4%be%8b&"), std::string::npos) << q;
    EXPECT_NE(q.find("&av=1.0+rc=1&x&_v="), std::string::npos) << "printable marks stay" << q;
    // The accepted range is 33 to 126, which rules out blanks, control bytes, 127 and the bytes of
    // UTF-8 text beyond ASCII.
    for (unsigned char c : q) EXPECT_TRUE(c > 32 && c < 127) << q;
}

TEST(AnalyticsQuery, AddressAppendsTheCollectionPath) {
    EXPECT_EQ(collectAddress("http://127.0.0.1:8080", "v=1"), "http://127.0.0.1:8080/collect?v=1");
    // A slash at the end of the endpoint must not be doubled before the path.
    EXPECT_EQ(collectAddress("https://stats.example.org/", "v=1"),
              "https://stats.example.org/collect?v=1");
    EXPECT_EQ(collectAddress("stats.example.org", "v=1"), "stats.example.org/collect?v=1");
}

} // namespace
} // namespace hunt
