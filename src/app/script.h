#pragma once
// Driver scripts: one command per line. Parsing checks every line before anything runs, so a
// typo on the last line does not leave a half-run behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace hunt {
using namespace ::platform;

enum class CommandKind {
    Load,
    Step,
    Wait,
    Call,
    Click,
    Key,
    Axis,
    Aim,
    Fire,
    Teleport,     // to a point
    TeleportNear, // to a spot at a distance from a target
    Quit,
    Set,
    SetKey,
    Get,
    Expect,
    Dump,
};

struct Command {
    CommandKind kind = CommandKind::Dump;
    int line = 0;     // 1-based line number in the file
    std::string text; // the line as written, for messages

    // load: scene; call/click/aim/teleport near: target; key/axis: name; get/set/expect: path
    std::string path;
    std::string op;                 // call: operation name
    std::optional<std::string> arg; // call: the argument text, unquoted
    bool argQuoted = false;         // call: the argument was written in double quotes
    std::string value;              // set/expect: the value text, unquoted
    bool isKey = false;             // get/expect: `key NAME` instead of a path
    std::string keyType;            // set key: int | float | text
    int64_t count = 0;              // step
    double number = 0;              // wait seconds, axis value, teleport distance
    bool down = false;              // key
    Vec3 point{0, 0, 0};            // teleport
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error; // "<name>:<line>: why" for the first bad line; empty when all parsed
};

// `name` is used in messages (usually the file name).
ParsedScript parseScript(std::string_view text, const std::string& name);

// Reads and parses the script file at `path`. False with *error set when the file cannot be
// read ("hunt: cannot read the script PATH: why") or a line is bad (the parse error).
bool readScriptFile(const std::string& path, ParsedScript& out, std::string* error);

// Lexical helpers shared with the driver.
namespace script_text {
// Splits off the next blank-separated token; a token starting with a double quote runs to the
// closing quote (\" and \\ inside). False with *error set on an unterminated quote.
bool nextToken(std::string_view& rest, std::string& out, bool* quoted, std::string* error);
// The remaining text with outer blanks removed; when it is one quoted token, its content.
bool restOfLine(std::string_view rest, std::string& out, bool* quoted, std::string* error);
std::optional<int64_t> parseInt(std::string_view s);
// A finite number: digits with an optional sign, point and exponent.
std::optional<double> parseNumber(std::string_view s);
} // namespace script_text

} // namespace hunt
