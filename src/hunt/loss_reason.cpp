/*
 * Writes the game-over panel's explanation of a loss. show gathers the facts from the player's
 * body and the kill cue into a Loss, and describe turns that into text without touching the world.
 * Animal names go through one table, searched by the object's name.
 */
#include "hunt/loss_reason.h"

#include <array>
#include <cctype>

#include "hunt/game_manager.h"
#include "hunt/kill_cue.h"
#include "platform/kit/player_body.h"
#include "platform/ui/widgets.h"

namespace hunt {
using namespace ::platform;

namespace {

struct AnimalName {
    std::string_view object, chinese, english;
};
// The first column is compared with object names exactly, including case, so its spelling must
// match theirs; only the other two are shown.
constexpr std::array<AnimalName, 11> kNames{{
    {"Zebra", "斑马", "a zebra"},
    {"Boar", "野猪", "a boar"},
    {"Bear", "熊", "a bear"},
    {"Stag", "雄鹿", "a stag"},
    {"Tiranosaurus", "霸王龙", "a T. rex"},
    {"Triceratops", "三角龙", "a triceratops"},
    {"Velociraptor", "迅猛龙", "a velociraptor"},
    {"Apatosaurus", "迷惑龙", "an apatosaurus"},
    {"Goat", "山羊", "a goat"},
    {"Cow", "奶牛", "a cow"},
    {"Crow", "乌鸦", "a crow"},
}};

// The species a spawned copy is named after: the name itself, or it followed by a mark that
// is not a letter ("Bear(Clone)", "Bear 2").
const AnimalName* species(std::string_view objectName) {
    for (const AnimalName& n : kNames) {
        // substr stops at the end of a shorter name, so that name simply fails to match.
        if (objectName.substr(0, n.object.size()) != n.object) continue;
        // In "Bear(Clone)" the character after "Bear" is "(", so it matches; in "Bearded" it is
        // "d", so it does not.
        if (objectName.size() == n.object.size() ||
            !std::isalpha(static_cast<unsigned char>(objectName[n.object.size()])))
            return &n;
    }
    return nullptr;
}

} // namespace

std::string LossReason::animalName(std::string_view objectName) {
    const AnimalName* n = species(objectName);
    if (!n) return std::string(objectName);
    return std::string(n->chinese) + " " + std::string(n->english);
}

std::string LossReason::describe(const Loss& loss) {
    std::string out;
    // A living player means the clock ended the hunt, so any attacker recorded earlier is ignored.
    if (!loss.playerKilled) {
        out = "时间到了  Time is up";
    } else if (const AnimalName* n = species(loss.attacker)) {
        out = "你被" + std::string(n->chinese) + "杀死了  Killed by " + std::string(n->english);
    } else if (!loss.attacker.empty()) {
        out = "你被" + loss.attacker + "杀死了  Killed by " + loss.attacker;
    } else {
        out = "你被杀死了  You were killed";
    }
    if (loss.bystanders > 0) {
        const std::string n = std::to_string(loss.bystanders);
        // Only the English needs a plural: 1 gives "1 bystander shot", 2 gives "2 bystanders
        // shot".
        out += "\n误杀了 " + n + " 只无辜的动物  " + n +
               (loss.bystanders == 1 ? " bystander shot" : " bystanders shot");
    }
    return out;
}

void LossReason::show() {
    Text* text = label.get();
    if (!text) return;
    // Without a manager or a body these defaults stand, and the text gives time as the cause.
    Loss loss;
    GameManager* gm = manager ? manager.get() : world().first<GameManager>();
    if (gm)
        if (PlayerBody* body = gm->playerBody.get()) {
            loss.playerKilled = body->dead();
            // When no attacker can be reached the name stays empty and describe falls back to "You
            // were killed".
            if (SceneObject* a = body->lastAttacker.get()) loss.attacker = a->name();
        }
    if (const KillCue* cue = world().first<KillCue>()) loss.bystanders = cue->bystandersKilled();
    text->text = describe(loss);
}

void registerLossReason() {
    reflectComponent<LossReason>("LossReason")
        .field("manager", &LossReason::manager)
        .field("label", &LossReason::label);
}

} // namespace hunt
