// Arbitrary bytes as a driver script. Parsing either accepts every line or names the first bad
// one; each accepted line parses the same on its own (nothing leaks from one line to the next),
// and a rejected line is rejected on its own too. The paths and values of the accepted commands
// then go through the driver's path resolution and value reading against a small world: an
// answer or a message, never a crash. Last, the commands run through the driver against the
// real menu or a hunt in the game's own world.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/game_modules.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/state_path.h"
#include "fuzz_game.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/module.h"

namespace {

enum class Mood { Calm, Alert };

} // namespace

namespace platform {
template <> struct EnumNames<Mood> { static constexpr std::array names{"Calm", "Alert"}; };
} // namespace platform

namespace {

struct Spot {
    static constexpr bool kRecord = true;
    platform::Vec3 at{0, 0, 0};
    float radius = 1;
};

struct Gauge : platform::Component {
    int count = 0;
    float speed = 1;
    bool armed = false;
    std::string label;
    Mood mood = Mood::Calm;
    platform::Vec3 offset{0, 0, 0};
    platform::Color tint{1, 1, 1, 1};
    platform::Ref<platform::SceneObject> buddy;
    platform::Ref<Gauge> peer;
    std::vector<platform::Ref<platform::SceneObject>> marks;
    std::vector<int> numbers{1, 2, 3};
    Spot spot;
    struct Statics {
        int Total = 0;
    };
    void Bump() { ++count; }
};

// The world every input is checked against: two gauges, a reference list, widgets when the
// build has them.
constexpr const char* kWorld = R"({"objects": [
  {"name": "Root", "children": [
    {"name": "A.b", "components": [{"type": "Gauge", "fields": {
       "label": "one", "buddy": "/Root/C", "marks": ["/Root/C", "/Root"], "peer": "/Root/C"}}]},
    {"name": "C", "components": [{"type": "Gauge", "fields": {"count": 7}}]}
  ]})"
                               R"(,
  {"name": "Panel", "components": [{"type": "Text", "fields": {"text": "hi"}}],
   "children": [{"name": "Bar", "components": [{"type": "Slider",
                 "fields": {"minValue": 0, "maxValue": 1, "value": 0.5}}]}]})"
                               R"(
]})";

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

bool sameCommand(const hunt::Command& a, const hunt::Command& b) {
    auto samePoint = a.point == b.point || (a.point != a.point && b.point != b.point);
    return a.kind == b.kind && a.text == b.text && a.path == b.path && a.op == b.op &&
           a.arg == b.arg && a.argQuoted == b.argQuoted && a.value == b.value &&
           a.isKey == b.isKey && a.keyType == b.keyType && a.count == b.count &&
           (a.number == b.number) && a.down == b.down && samePoint;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    for (;;) {
        size_t nl = text.find('\n', pos);
        out.push_back(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
        if (nl == std::string_view::npos) return out;
        pos = nl + 1;
    }
}

// One line parsed alone, as a line after the first (a byte-order mark counts only on line 1;
// the caller takes it off a first line).
hunt::ParsedScript parseAlone(std::string_view line) {
    return hunt::parseScript("\n" + std::string(line), "f.hunt");
}

void checkPaths(platform::World& world, const std::vector<hunt::Command>& commands) {
    using hunt::CommandKind;
    hunt::StatePaths paths(world);
    for (const auto& c : commands) {
        if (c.isKey || c.kind == CommandKind::SetKey || c.kind == CommandKind::Load ||
            c.kind == CommandKind::Key || c.kind == CommandKind::Axis || c.path.empty())
            continue;
        std::string error;
        if (c.kind == CommandKind::Call || c.kind == CommandKind::Click ||
            c.kind == CommandKind::Aim || c.kind == CommandKind::TeleportNear) {
            if (!paths.target(c.path, &error) && error.empty())
                fail("a target that names nothing gave no message", c.text);
            continue;
        }
        auto v = paths.resolve(c.path, &error);
        if (!v) {
            if (error.empty()) fail("a path that names nothing gave no message", c.text);
            continue;
        }
        (void)hunt::formatDriverValue(v->value);
        if (c.kind == CommandKind::Expect) (void)hunt::driverValueMatches(v->value, c.value);
        if (c.kind == CommandKind::Set && v->set) {
            std::string why;
            auto parsed = hunt::parseDriverValue(v->value, c.value, paths, &why);
            if (!parsed) {
                if (why.empty()) fail("a value that does not fit gave no message", c.text);
                continue;
            }
            (void)v->set(*parsed);
        }
    }
}

// The script's commands against the real menu (even lengths) or the Jungle hunt (odd ones),
// with steps and waits cut short and no quit, so one input stays quick and the world lives on.
void runInGame(const hunt::ParsedScript& parsed, size_t size) {
    using hunt::CommandKind;
    platform::World& world = hunt::fuzzGameWorld("script");
    const char* scene = size % 2 ? "Jungle" : "Menu";
    std::string why;
    if (world.activeSceneName() != scene && !world.loadSceneNow(scene, &why))
        fail("a real scene does not load", why);
    hunt::ParsedScript shortened;
    for (hunt::Command c : parsed.commands) {
        if (c.kind == CommandKind::Quit) continue;
        if (c.kind == CommandKind::Step) c.count = std::min<int64_t>(c.count, 3);
        if (c.kind == CommandKind::Wait) c.number = std::min(c.number, 0.1);
        shortened.commands.push_back(std::move(c));
    }
    std::ostringstream out, err;
    hunt::HeadlessRunner runner(world, 1.f / 30);
    hunt::ScriptDriver driver(runner, out, err);
    int code = driver.run(shortened, "f.hunt");
    if (code == 2 && err.str().find("f.hunt:") == std::string::npos)
        fail("a failed command named no line", err.str());
    runner.frame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        platform::DebugLog::setEnabled(false);
        platform::setErrorObserver([](const std::string&) {});
        hunt::game::registerTypes();
        platform::reflectRecord<Spot>("Spot").field("at", &Spot::at).field("radius", &Spot::radius);
        platform::reflectComponent<Gauge>("Gauge")
            .field("count", &Gauge::count)
            .field("speed", &Gauge::speed)
            .field("armed", &Gauge::armed)
            .field("label", &Gauge::label)
            .field("mood", &Gauge::mood)
            .field("offset", &Gauge::offset)
            .field("tint", &Gauge::tint)
            .field("buddy", &Gauge::buddy)
            .field("peer", &Gauge::peer)
            .field("marks", &Gauge::marks)
            .field("numbers", &Gauge::numbers)
            .field("spot", &Gauge::spot)
            .op("Bump", &Gauge::Bump)
            .staticField("Total", [](platform::World& w) -> int& {
                return w.session<Gauge::Statics>().Total;
            });
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    const hunt::ParsedScript parsed = hunt::parseScript(text, "f.hunt");
    const auto lines = linesOf(text);

    if (!parsed.error.empty()) {
        if (!parsed.commands.empty()) fail("a rejected script kept commands", parsed.error);
        // "f.hunt:N: why (in: LINE)" with N a line of the text.
        if (parsed.error.rfind("f.hunt:", 0) != 0) fail("the message names no file", parsed.error);
        size_t colon = parsed.error.find(':', 7);
        if (colon == std::string::npos) fail("the message names no line", parsed.error);
        long n = std::strtol(parsed.error.substr(7, colon - 7).c_str(), nullptr, 10);
        if (n < 1 || size_t(n) > lines.size())
            fail("the message names a line not in the text", parsed.error);
        std::string_view bad = lines[size_t(n - 1)];
        if (n == 1 && bad.substr(0, 3) == "\xEF\xBB\xBF") bad.remove_prefix(3);
        hunt::ParsedScript alone = parseAlone(bad);
        if (alone.error.empty()) fail("the named line parses on its own", parsed.error);
        // Every line before it parses.
        for (long i = 0; i + 1 < n; ++i) {
            std::string_view line = lines[size_t(i)];
            if (i == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
            hunt::ParsedScript before = parseAlone(line);
            if (!before.error.empty())
                fail("a line before the named one is bad too", before.error + " / " + parsed.error);
        }
        return 0;
    }

    int last = 0;
    for (const auto& c : parsed.commands) {
        if (c.line <= last || size_t(c.line) > lines.size())
            fail("line numbers out of order or range", c.text);
        last = c.line;
        if (c.text.empty() || c.text.front() == '#') fail("a blank or comment line ran", c.text);
        hunt::ParsedScript alone = parseAlone(c.text);
        if (!alone.error.empty() || alone.commands.size() != 1)
            fail("an accepted line fails on its own", c.text + " / " + alone.error);
        hunt::Command again = alone.commands.front();
        again.line = c.line;
        if (!sameCommand(c, again)) fail("a line reads differently on its own", c.text);
        if ((c.kind == hunt::CommandKind::Wait || c.kind == hunt::CommandKind::TeleportNear) &&
            !(c.number >= 0))
            fail("a negative or non-finite wait or distance was accepted", c.text);
        if (c.kind == hunt::CommandKind::Step && c.count < 0) fail("a negative step", c.text);
    }

    platform::World world;
    std::string error;
    if (!world.addFromSceneData(kWorld, "fuzz-world.json", &error))
        fail("the fuzz world does not load", error);
    checkPaths(world, parsed.commands);
    world.step(1.f / 60);
    runInGame(parsed, size);
    return 0;
}
