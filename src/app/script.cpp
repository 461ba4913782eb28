/*
 * Turns script text into a list of typed commands, or into one error that names the first bad
 * line. readScriptFile loads the bytes and hands them to parseScript, which cuts them into lines,
 * skips blank and '#' lines and gives the others to parseLine. parseLine takes the text apart
 * through a LineParser, whose view of the line shrinks as tokens are taken, so arguments must be
 * read in their written order and the free-form remainder last. Failures travel back as false plus
 * a message, and parseScript adds the name and line number.
 */
#include "app/script.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace hunt {

namespace script_text {

namespace {
// Carriage return counts as blank, so trimming a line also removes the end of a CRLF line break.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}
} // namespace

// Running out of text is not an error: the result is true with an empty `out`, and the caller
// decides whether the argument was required. `quoted` tells a written "" from a missing token. For
// `"a \"b\"" 5` the token is a "b" and `rest` is left as ` 5`.
bool nextToken(std::string_view& rest, std::string& out, bool* quoted, std::string* error) {
    out.clear();
    if (quoted) *quoted = false;
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return true;
    // A quote has a meaning only as the first character of a token; in ab"c it is an ordinary
    // character.
    if (rest.front() != '"') {
        size_t n = 0;
        while (n < rest.size() && !isBlank(rest[n])) ++n;
        out.assign(rest.substr(0, n));
        rest.remove_prefix(n);
        return true;
    }
    if (quoted) *quoted = true;
    for (size_t i = 1; i < rest.size(); ++i) {
        char c = rest[i];
        // A backslash escapes just a quote or another backslash. Before anything else it stays in
        // the text, so "C:\temp" keeps its backslash.
        if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
            out += rest[++i];
        } else if (c == '"') {
            rest.remove_prefix(i + 1);
            // The closing quote must be followed by a blank or the end of the text, otherwise "a"b
            // would silently become two tokens.
            if (!rest.empty() && !isBlank(rest.front())) {
                if (error) *error = "text after a closing quote";
                return false;
            }
            return true;
        } else {
            out += c;
        }
    }
    if (error) *error = "a quote is not closed";
    return false;
}

// Takes `rest` by value, so the caller's view does not move. Text that is wholly one quoted token
// loses its quotes and escapes; other text keeps its inner blanks and quotes as typed. For example
// `"a b"` gives a b, while `"a" b` stays `"a" b`.
bool restOfLine(std::string_view rest, std::string& out, bool* quoted, std::string* error) {
    rest = trim(rest);
    if (quoted) *quoted = false;
    if (!rest.empty() && rest.front() == '"') {
        // The attempt runs on a copy, because `rest` is still needed unchanged when the quoted
        // token turns out to be just the start of the text.
        std::string_view probe = rest;
        std::string token;
        std::string err;
        bool q = false;
        if (nextToken(probe, token, &q, &err) && trim(probe).empty()) {
            out = token;
            if (quoted) *quoted = true;
            return true;
        }
        // A quote that opens the text but does not enclose all of it: reject the ambiguous
        // forms (an unclosed quote), keep the others as written.
        if (!err.empty() && err == "a quote is not closed") {
            if (error) *error = err;
            return false;
        }
    }
    out.assign(rest);
    return true;
}

// The whole text must be used up, so "12x" and "3.0" are refused, as is a number too large for 64
// bits.
std::optional<int64_t> parseInt(std::string_view s) {
    // std::from_chars accepts a leading minus but not a leading plus, so the plus is taken off
    // first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    // Only plain decimal forms: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E' || c == '+'))
            return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A form that passes the character check can still be malformed, such as "1-2", where parsing
    // stops after the 1, or out of range, such as "1e999". Both give nullopt.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace script_text

namespace {

using namespace script_text;

// Holds what is left of one line and the latest error, so that parseLine can chain its reads.
// token() moves `rest` forward; remainder() does not, so atEnd() and noMore() make sense after
// tokens but not after a remainder.
struct LineParser {
    std::string_view rest;
    std::string error;

    bool token(std::string& out, bool* quoted = nullptr) {
        return nextToken(rest, out, quoted, &error);
    }
    bool atEnd() const { return trim(rest).empty(); }
    bool remainder(std::string& out, bool* quoted = nullptr) {
        return restOfLine(rest, out, quoted, &error);
    }
    // Returns false so that a caller can set the message and give up in one expression.
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
    bool noMore(const char* usage) {
        if (!atEnd()) return fail(std::string("too many arguments; usage: ") + usage);
        return true;
    }
};

// SetKey and TeleportNear have no word of their own here: parseLine switches to them after looking
// at the arguments of `set` and `teleport`. The views used as keys point at string literals, which
// live as long as the program.
const std::unordered_map<std::string_view, CommandKind>& commandNames() {
    static const std::unordered_map<std::string_view, CommandKind> names = {
        {"load", CommandKind::Load},   {"step", CommandKind::Step},
        {"wait", CommandKind::Wait},   {"call", CommandKind::Call},
        {"click", CommandKind::Click}, {"key", CommandKind::Key},
        {"axis", CommandKind::Axis},   {"aim", CommandKind::Aim},
        {"fire", CommandKind::Fire},   {"teleport", CommandKind::Teleport},
        {"quit", CommandKind::Quit},   {"set", CommandKind::Set},
        {"get", CommandKind::Get},     {"expect", CommandKind::Expect},
        {"dump", CommandKind::Dump},
    };
    return names;
}

// `key NAME` or a path, as the first argument of get, set and expect.
bool parsePathOrKey(LineParser& p, Command& c, const char* usage) {
    // The keyword must be unquoted: `get key Score` asks for the stored key Score, while `get
    // "key"` treats key as a path. In the first case c.path ends up holding the key's name.
    bool quoted = false;
    if (!p.token(c.path, &quoted)) return false;
    if (c.path.empty()) return p.fail(std::string("missing path; usage: ") + usage);
    if (c.path == "key" && !quoted) {
        c.isKey = true;
        if (!p.token(c.path)) return false;
        if (c.path.empty()) return p.fail("missing key name after 'key'");
    }
    return true;
}

// Expects a trimmed, non-empty line. On failure `c` may be partly filled, which does no harm
// because parseScript then drops it.
bool parseLine(std::string_view body, Command& c, std::string& error) {
    LineParser p{body, {}};
    // Copies the parser's message out on failure, so that each exit can be written as a single
    // return.
    auto done = [&](bool ok) {
        if (!ok) error = p.error;
        return ok;
    };
    std::string word;
    if (!p.token(word)) return done(false);
    auto it = commandNames().find(word);
    if (it == commandNames().end()) return done(p.fail("unknown command '" + word + "'"));
    c.kind = it->second;
    std::string tok;
    bool quoted = false;
    switch (c.kind) {
    case CommandKind::Load:
        if (!p.remainder(c.path)) return done(false);
        if (c.path.empty()) return done(p.fail("missing scene; usage: load SCENE"));
        return true;
    case CommandKind::Step: {
        if (!p.token(tok)) return done(false);
        auto n = parseInt(tok);
        // A missing argument arrives as an empty token, which parseInt refuses, so it gets this
        // same message.
        if (!n || *n < 0)
            return done(p.fail("step needs a whole number of frames, got '" + tok + "'"));
        c.count = *n;
        return done(p.noMore("step N"));
    }
    case CommandKind::Wait: {
        if (!p.token(tok)) return done(false);
        auto s = parseNumber(tok);
        if (!s || *s < 0)
            return done(p.fail("wait needs seconds (a number >= 0), got '" + tok + "'"));
        c.number = *s;
        return done(p.noMore("wait SECONDS"));
    }
    case CommandKind::Call: {
        if (!p.token(tok)) return done(false);
        // The last dot splits target from operation, so dots in object names survive: /A.b/C.Run
        // gives the target /A.b/C and the operation Run. A ']' after that dot means the text ends
        // in an index, as in Foo.items[2], and names no operation.
        size_t dot = tok.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == tok.size() ||
            tok.find(']', dot) != std::string::npos)
            return done(p.fail("usage: call TARGET.Operation [ARG]"));
        c.path = tok.substr(0, dot);
        c.op = tok.substr(dot + 1);
        std::string arg;
        if (!p.remainder(arg, &c.argQuoted)) return done(false);
        // `arg` stays unset when nothing was written, but becomes an empty string when "" was
        // written, so the two cases remain distinct.
        if (!arg.empty() || c.argQuoted) c.arg = arg;
        return true;
    }
    case CommandKind::Click:
    case CommandKind::Aim:
        // The target is the whole remainder, so an object path with spaces needs no quotes here.
        if (!p.remainder(c.path)) return done(false);
        if (c.path.empty())
            return done(
                p.fail(c.kind == CommandKind::Click ? "usage: click /PATH" : "usage: aim TARGET"));
        return true;
    case CommandKind::Key:
        if (!p.token(c.path)) return done(false);
        if (!p.token(tok)) return done(false);
        if (c.path.empty() || (tok != "down" && tok != "up"))
            return done(p.fail("usage: key NAME down|up"));
        c.down = tok == "down";
        return done(p.noMore("key NAME down|up"));
    case CommandKind::Axis: {
        if (!p.token(c.path)) return done(false);
        if (!p.token(tok)) return done(false);
        auto v = parseNumber(tok);
        if (c.path.empty() || !v) return done(p.fail("usage: axis NAME VALUE (VALUE a number)"));
        c.number = *v;
        return done(p.noMore("axis NAME VALUE"));
    }
    case CommandKind::Fire:
        return done(p.noMore("fire"));
    case CommandKind::Quit:
        return done(p.noMore("quit"));
    case CommandKind::Dump:
        return done(p.noMore("dump"));
    case CommandKind::Teleport: {
        std::vector<std::string> toks;
        std::vector<bool> quotedToks;
        // The tokens are collected before any is judged, because their number and kind choose
        // between the two forms.
        while (!p.atEnd()) {
            if (!p.token(tok, &quoted)) return done(false);
            toks.push_back(tok);
            quotedToks.push_back(quoted);
        }
        // A quoted token is not taken as a number. `teleport "5" 3` therefore means three units
        // from a target called 5, while `teleport 5 3` fits neither form and gets the usage
        // message.
        auto num = [&](size_t i) { return quotedToks[i] ? std::nullopt : parseNumber(toks[i]); };
        if (toks.size() == 3 && num(0) && num(1) && num(2)) {
            c.point = Vec3(float(*num(0)), float(*num(1)), float(*num(2)));
            return true;
        }
        if (toks.size() == 2 && !num(0) && num(1)) {
            if (*num(1) < 0) return done(p.fail("the distance must not be negative"));
            c.kind = CommandKind::TeleportNear;
            c.path = toks[0];
            c.number = *num(1);
            return true;
        }
        return done(p.fail("usage: teleport X Y Z, or teleport TARGET DISTANCE"));
    }
    case CommandKind::Set: {
        if (!p.token(c.path, &quoted)) return done(false);
        if (c.path.empty()) return done(p.fail("usage: set PATH VALUE"));
        // As in parsePathOrKey, a quoted "key" is an ordinary path and not the start of `set key`.
        if (c.path == "key" && !quoted) {
            c.kind = CommandKind::SetKey;
            if (!p.token(c.path)) return done(false);
            if (!p.token(c.keyType)) return done(false);
            if (c.path.empty() ||
                (c.keyType != "int" && c.keyType != "float" && c.keyType != "text"))
                return done(p.fail("usage: set key NAME int|float|text VALUE"));
            bool valueQuoted = false;
            if (!p.remainder(c.value, &valueQuoted)) return done(false);
            // The value is checked against its declared type here but kept as text. An empty value
            // already fails the two number checks, so just the text type needs its own test for a
            // missing value.
            if (c.keyType == "int") {
                if (!parseInt(c.value))
                    return done(p.fail("'" + c.value + "' is not a whole number"));
            } else if (c.keyType == "float") {
                auto n = parseNumber(c.value);
                if (!n) return done(p.fail("'" + c.value + "' is not a number"));
                // The key keeps a 32-bit float: a larger value would be stored as infinity.
                if (std::fabs(*n) > double(FLT_MAX))
                    return done(p.fail("'" + c.value + "' is beyond a 32-bit float's range"));
            } else if (c.value.empty() && !valueQuoted) {
                return done(p.fail("missing text; write \"\" for an empty one"));
            }
            return true;
        }
        bool valueQuoted = false;
        if (!p.remainder(c.value, &valueQuoted)) return done(false);
        if (c.value.empty() && !valueQuoted)
            return done(p.fail("missing value; usage: set PATH VALUE"));
        return true;
    }
    case CommandKind::Get:
        if (!parsePathOrKey(p, c, "get PATH")) return done(false);
        return done(p.noMore("get PATH"));
    case CommandKind::Expect: {
        if (!parsePathOrKey(p, c, "expect PATH VALUE")) return done(false);
        bool valueQuoted = false;
        if (!p.remainder(c.value, &valueQuoted)) return done(false);
        if (c.value.empty() && !valueQuoted)
            return done(p.fail("missing value; usage: expect PATH VALUE (\"\" for empty text)"));
        return true;
    }
    // These kinds are not in commandNames, so the lookup above cannot produce them. The labels
    // keep the switch complete over the enum.
    case CommandKind::SetKey:
    case CommandKind::TeleportNear:
        break;
    }
    return done(p.fail("unknown command '" + word + "'"));
}

} // namespace

// Stops at the first bad line and clears the commands already parsed, so a caller gets either a
// full script or an error. A '#' starts a comment only at the beginning of a line; after `step 5`
// it would count as an extra argument.
ParsedScript parseScript(std::string_view text, const std::string& name) {
    ParsedScript out;
    size_t pos = 0;
    for (int number = 1;; ++number) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string_view line = text.substr(pos, end - pos);
        // The byte order mark is not a blank, so trim would leave it stuck to the first command
        // word.
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3); // BOM
        std::string_view body = trim(line);
        if (!body.empty() && body.front() != '#') {
            Command c;
            c.line = number;
            c.text.assign(body);
            std::string error;
            if (!parseLine(body, c, error)) {
                out.error =
                    name + ":" + std::to_string(number) + ": " + error + " (in: " + c.text + ")";
                out.commands.clear();
                return out;
            }
            out.commands.push_back(std::move(c));
        }
        // The last line needs no newline. Text that does end in one yields a final empty line,
        // which is skipped like other blank lines.
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return out;
}

bool readScriptFile(const std::string& path, ParsedScript& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "hunt: cannot read the script " + path + why;
        return false;
    };
    std::error_code ec;
    // On some platforms a directory opens as a stream and fails only when read, so it is told
    // apart first. The error_code form does not throw; if the check itself fails, the open below
    // reports the problem.
    if (std::filesystem::is_directory(path, ec)) return fail(": it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::string(": ") + std::strerror(errno));
    // Read with the stream's own calls: a failing read (an I/O error) then marks the stream
    // bad instead of passing for the end of an empty script.
    std::string text;
    char chunk[1 << 16];
    // Cleared so that a value left by an earlier call is not reported as the reason for a failed
    // read. The loop goes by gcount because the last, partly filled chunk sets the fail bit and
    // must still be appended.
    errno = 0;
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) text.append(chunk, size_t(in.gcount()));
    if (in.bad()) return fail(errno ? std::string(": ") + std::strerror(errno) : std::string());
    // Every line is checked before the game starts.
    out = parseScript(text, path);
    // The parse error already starts with the path and line number, so it is passed on without the
    // prefix that `fail` adds.
    if (!out.error.empty()) {
        if (error) *error = out.error;
        return false;
    }
    return true;
}

} // namespace hunt
