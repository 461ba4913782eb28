#include "animals/animal_base.h"

#include <algorithm>

#include "animals/platform_parts.h"
#include "animals/positions.h"

namespace hunt {

Vec3 AnimalBehaviour::here() const {
    return worldPosition(object());
}

bool AnimalBehaviour::waypoint(int i, Vec3& at) const {
    if (i < 0 || size_t(i) >= WayPoints.size()) return false;
    SceneObject* w = WayPoints[size_t(i)].get();
    if (!w) return false;
    at = worldPosition(*w);
    return true;
}

void AnimalBehaviour::goTo(Vec3 point) {
    NavAgent* a = agent.get();
    if (!a) return;
    // Asked every frame; the same point again changes nothing, so spare the agent the lookup.
    if (a->hasDestination() && a->destination() == point) return;
    a->setDestination(point);
}

void AnimalBehaviour::setUp(LookupOrder order, bool clearOneDeath, const char* waypointPrefix,
                            int count) {
    auto findCamera = [&] {
        MainCam.reset(world().findWithTag("MainCamera"));
        if (!MainCam)
            reportOnce("MainCam", "no active object tagged MainCamera, so the player's distance "
                                  "is unknown and the animal stays as it is");
    };
    auto findManager = [&] {
        SceneObject* o = world().find("GameManager");
        _GameManager.reset(o ? o->get<GameManager>() : nullptr);
        if (!_GameManager)
            reportOnce("_GameManager",
                       std::string(o ? "the object GameManager carries no GameManager"
                                     : "no active object named GameManager") +
                           ", so deaths add no points and attacks deal no damage");
    };
    if (order == LookupOrder::CameraFirst) {
        findCamera();
        findManager();
    } else {
        findManager();
        findCamera();
    }
    AnimTime = world().random().range(wander::kBudgetMin, wander::kBudgetMax);
    if (clearOneDeath) GameManager::OneDeath = false;
    index = world().random().range(0, count);
    WayPoints.assign(size_t(count), Ref<SceneObject>());
    std::string missing;
    for (int i = 0; i < count; ++i) {
        std::string name(waypointPrefix);
        name += std::to_string(i + 1);
        WayPoints[size_t(i)].reset(world().find(name));
        if (!WayPoints[size_t(i)]) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (!missing.empty())
        reportOnce("WayPoints", "no active object named " + missing +
                                    "; the animal stands still while one of them is its waypoint");
}

std::optional<float> AnimalBehaviour::measurePlayer() {
    SceneObject* cam = MainCam.get();
    if (!cam) return std::nullopt;
    PlayerDistance = glm::distance(here(), CameraPoint::shared().of(*cam));
    return PlayerDistance;
}

void AnimalBehaviour::spawnDeathEffects(const DeathLook& look) {
    const Vec3 at = object().position();
    const Quat facing = MainCam ? MainCam->rotation() : object().rotation();
    auto floatingText = [&](Ref<SceneObject>& tmpl, const char* field, std::string_view text,
                            Color color) {
        if (!present(tmpl.get(), field)) return;
        if (Text3D* t = tmpl->get<Text3D>()) {
            t->color = color;
            t->text = std::string(text);
        } else {
            reportOnce(std::string(field) + ".Text3D",
                       std::string(field) + " names a template without a Text3D");
        }
        world().spawn(*tmpl, at, facing);
    };
    floatingText(ShotText, "ShotText", look.hitText, look.hitColor);
    if (present(BloodFX.get(), "BloodFX")) world().spawn(*BloodFX, at, object().rotation());
    floatingText(ScoreText, "ScoreText", look.pointsText, look.pointsColor);
    if (present(_GameManager.get(), "_GameManager")) _GameManager->AddSccore(look.points);
}

void AnimalBehaviour::stillAndKinematic(bool stopAgent) {
    if (NavAgent* a = agent.get()) {
        a->setSpeed(0);
        if (stopAgent) a->stop();
    }
    if (RigidBody* body = object().get<RigidBody>()) body->setKinematic(true);
}

void AnimalBehaviour::playDeathSound() {
    if (AudioSource* a = Audio.get()) a->playOneShot(DeathSound, 1.0f);
}

void AnimalBehaviour::clearVoice() {
    if (AudioSource* a = Audio.get()) clearVoiceClip(*a);
}

void AnimalBehaviour::disableBoxCollider() {
    disableCollider(object().get<BoxCollider>());
}

void AnimalBehaviour::disableCollider(BoxCollider* c) {
    if (c) c->setEnabled(false);
}

void AnimalBehaviour::playClip(std::string_view name) {
    if (ClipAnimation* a = Anim.get()) a->play(std::string(name));
}

void AnimalBehaviour::biteThePlayer(float amount) {
    GameManager* gm = _GameManager.get();
    if (!present(gm, "_GameManager")) return;
    Slider* health = gm->HealthSlider.get();
    if (!present(health, "_GameManager.HealthSlider")) return;
    if (health->value <= 0) return;
    PlayerBody* player = gm->playerBody.get();
    if (!present(player, "_GameManager._PlayerBody")) return;
    player->ApplyDamage(amount, nullptr, false);
}

bool AnimalBehaviour::present(const void* p, const char* field) {
    if (p) return true;
    reportOnce(field, std::string(field) + " is not set");
    return false;
}

void AnimalBehaviour::reportOnce(const std::string& key, const std::string& problem) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    reportError(typeName() + " on " + object().path() + ": " + problem);
}

void setVoice(AudioSource& source, const AssetRef<SoundClip>& clip) {
    source.clip = clip;
}

void clearVoiceClip(AudioSource& source) {
    source.clip = {};
}

bool voiceSilent(const AudioSource& source) {
    return !source.isPlaying();
}

void playVoice(AudioSource& source) {
    source.play();
}

} // namespace hunt
