#pragma once
// The screen-view request of the analytics component, built by hand in the Measurement
// Protocol's form: fifteen pairs in a fixed order, some values escaped and some sent as held.
#include <string>
#include <string_view>

namespace hunt {

struct ScreenViewFields {
    std::string screenRes;  // "sr", as held
    std::string appName;    // "an", escaped
    std::string propertyID; // "tid", as held
    std::string bundleID;   // "aid", as held
    std::string clientID;   // "cid", escaped
    std::string appVersion; // "av", as held
};

// Escapes text for a query value: a blank becomes "+", control and non-ASCII bytes and the
// URL's reserved marks become "%" and two lower-case hex digits, everything else passes.
std::string analyticsEscape(std::string_view text);

// "v=1&ul=en-us&...&qt=2500&z=185" for one view named `title`. The values sent as held go out
// as they are, except for bytes an address cannot carry at all (blank, control, non-ASCII),
// which are percent-encoded so that the view is not refused.
std::string screenViewQuery(const ScreenViewFields& fields, std::string_view title);

// The address of one view: the endpoint (scheme, host, port), "/collect?" and the query.
std::string collectAddress(std::string_view endpoint, std::string_view query);

} // namespace hunt
