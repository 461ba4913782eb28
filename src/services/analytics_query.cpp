#include "services/analytics_query.h"

namespace hunt {
namespace {

// '%' and '+' belong to the set because, left alone in a value, they would be read back as an
// escape or a blank.
bool escapedMark(unsigned char c) {
    switch (c) {
    case '@':
    case '&':
    case ';':
    case ':':
    case '<':
    case '>':
    case '=':
    case '?':
    case '"':
    case '\'':
    case '/':
    case '\\':
    case '!':
    case '#':
    case '%':
    case '+':
    case '$':
    case ',':
    case '{':
    case '}':
    case '|':
    case '^':
    case '[':
    case ']':
    case '`':
        return true;
    default:
        return false;
    }
}

constexpr char kHex[] = "0123456789abcdef";

// `text` with every byte that `escaped` picks percent-encoded, and a blank as '+' where
// `spaceAsPlus` asks for the form encoding.
template <class Pick>
std::string percentEncoded(std::string_view text, bool spaceAsPlus, Pick escaped) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (spaceAsPlus && c == ' ') {
            out += '+';
        } else if (escaped(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// The values sent as held keep every printable character, separators included; only bytes
// that no address can carry (blank, control, non-ASCII) are percent-encoded, since an address
// holding them is refused outright and the view would be lost.
std::string asHeld(std::string_view text) {
    return percentEncoded(text, false, [](unsigned char c) { return c <= 32 || c > 126; });
}

} // namespace

std::string analyticsEscape(std::string_view text) {
    return percentEncoded(text, true,
                          [](unsigned char c) { return c < 32 || c > 126 || escapedMark(c); });
}

std::string screenViewQuery(const ScreenViewFields& f, std::string_view title) {
    std::string q;
    q += "v=1&ul=en-us&t=appview&sr=";
    q += asHeld(f.screenRes);
    q += "&an=";
    q += analyticsEscape(f.appName);
    q += "&a=448166238&tid=";
    q += asHeld(f.propertyID);
    q += "&aid=";
    q += asHeld(f.bundleID);
    q += "&cid=";
    q += analyticsEscape(f.clientID);
    q += "&_u=.sB&av=";
    q += asHeld(f.appVersion);
    q += "&_v=ma1b3&cd=";
    q += analyticsEscape(title);
    q += "&qt=2500&z=185";
    return q;
}

// Trailing slashes are dropped first, so "host:80//" gives "host:80/collect?" and not a doubled
// slash.
std::string collectAddress(std::string_view endpoint, std::string_view query) {
    while (!endpoint.empty() && endpoint.back() == '/') endpoint.remove_suffix(1);
    std::string out(endpoint);
    out += "/collect?";
    out += query;
    return out;
}

} // namespace hunt
