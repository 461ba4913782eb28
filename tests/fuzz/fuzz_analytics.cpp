// Any title and any escaped field: the query always has fifteen pairs, the title decodes back
// unchanged, and no value carries a raw separator.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/analytics_query.h"

namespace {

// Takes both letter cases and returns -1 for anything else, which decode() relies on to reject a
// bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses form encoding: "+" becomes a space and "%41" becomes "A". Returns false on a cut-off or
// non-hex escape, and out may then hold a partial result.
bool decode(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%') {
            // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 rejects it before in[i + 2]
            // is read.
            if (i + 2 >= in.size()) return false;
            int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += in[i];
        }
    }
    return true;
}

[[noreturn]] void fail(const char* what, const std::string& q) {
    std::fprintf(stderr, "%s: %s\n", what, q.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first bytes up to a NUL become the app name and client id, the rest the title.
    size_t cut = bytes.find('\0');
    // Without a NUL the whole input is the title; with one, later NULs stay in the title.
    std::string head = cut == std::string::npos ? "" : bytes.substr(0, cut);
    std::string title = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
    hunt::ScreenViewFields f{"1280x720", head, "UA-1-1", "com.example.hunt", head, "1.0"};
    std::string q = hunt::screenViewQuery(f, title);
    std::vector<std::string> pairs;
    size_t start = 0;
    for (;;) {
        size_t amp = q.find('&', start);
        // On the last pair amp is npos, and substr clamps the huge length to the end of the
        // string.
        pairs.push_back(q.substr(start, amp - start));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    if (pairs.size() != 15) fail("not fifteen pairs", q);
    for (auto& p : pairs)
        if (p.find('=') == std::string::npos) fail("a pair without '='", q);
    std::string cd;
    for (auto& p : pairs)
        if (p.rfind("cd=", 0) == 0) cd = p.substr(3);
    std::string back;
    if (!decode(cd, back) || back != title) fail("title does not decode back", q);
    // The range also shuts out the space, 0x20. The cast makes bytes from 0x80 up compare as 128
    // to 255 where char is signed.
    for (char c : q)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            fail("raw byte outside printable ASCII in the query", q);
    return 0;
}
