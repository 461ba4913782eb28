// Animals roaming the real hunt scenes: level 10 of an animal, headless at a fixed step, for two
// minutes of game time with the player standing still at the start. No animal whose agent
// walks (speed above 0) stays within half a metre of one spot for a whole 5 s window; every
// animal stays on the ground and inside the map. Then a target "dies" (every fighter chases
// from anywhere) and every attacker must reach the standing player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "app/game_modules.h"
#include "app/launch.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/nav/nav.h"
#include "platform/physics/physics.h"
#include "platform/store/store_service.h"

namespace hunt::test {
using namespace ::platform;
namespace {

constexpr float kDt = 1.f / 60;
constexpr float kRoamSeconds = 120;
constexpr float kWindow = 5;      // seconds a walking animal may not stand in one spot
constexpr float kSpot = 0.5f;     // metres: "one spot"
constexpr float kChaseLimit = 60; // seconds for every attacker to reach the player
constexpr float kAttackReach = 10.5f;

void setStatic(World& world, const char* type, const char* field, Value v) {
    const TypeInfo* t = TypeRegistry::instance().find(type);
    const StaticInfo* s = t ? t->staticField(field) : nullptr;
    ASSERT_TRUE(s && s->set(world, v).empty()) << type << "." << field;
}

struct Case {
    const char* scene;
    const char* animal;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.animal << " in " << c.scene;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.scene) + "_" + info.param.animal;
}

// What the test keeps of one animal.
struct Track {
    std::string path;
    Vec3 anchor{0};   // where its current still-walking stretch began
    double since = 0; // when
    double worst = 0; // longest stretch walking within kSpot of its anchor
    Vec3 worstAt{0};
    bool reached = false;
};

class Roam : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        DebugLog::setEnabled(false);
        errors_.clear();
        setErrorObserver([this](const std::string& e) { errors_.push_back(e); });
        dir_ = std::filesystem::temp_directory_path() /
               ("hunt-roam-" + std::to_string(::getpid()) + "-" +
                caseName(::testing::TestParamInfo<Case>(GetParam(), 0)));
        std::filesystem::create_directories(dir_);
        Launch launch;
        launch.options.savePath = (dir_ / "save.db").string();
        launch.options.host = "none";
        launch.scenesDir = HUNT_SOURCE_DIR "/scenes";
        ModuleHooks hooks{game::registerTypes, game::install};
        std::string error;
        world_ = makeWorld(launch, hooks, &error);
        ASSERT_TRUE(world_) << error;
        prefs(*world_).setText("Animal", GetParam().animal);
        setStatic(*world_, "LevelSelection", "Levelno", Value(int64_t(10)));
        ASSERT_TRUE(world_->loadSceneNow(GetParam().scene, &error)) << error;
        world_->step(kDt); // the level sets itself up: the player and the animals are placed
        setStatic(*world_, "GameManager", "Timer", Value(1.0e6)); // the clock never ends the level
        const TypeInfo* body = TypeRegistry::instance().find("PlayerBody");
        ASSERT_NE(body, nullptr);
        ASSERT_FALSE(world_->components(*body).empty());
        for (Component* c : world_->components(*body))
            body->field("invulnerable")->set(c, Value(true));
    }
    void TearDown() override {
        if (world_) world_->quit();
        world_.reset();
        setErrorObserver(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
    std::unique_ptr<World> world_;
    std::vector<std::string> errors_;
};

bool walking(const NavAgent& a) {
    return a.getSpeed() > 0 && !a.isStopped() && a.activeAndEnabled();
}

TEST_P(Roam, AnimalsWalkFreelyStayOnTheGroundAndAttackersReachThePlayer) {
    World& w = *world_;
    const Terrain* ground = w.first<Terrain>();
    ASSERT_NE(ground, nullptr);
    const SceneObject* player = w.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const TypeInfo* attackers[] = {TypeRegistry::instance().find("AttackingAI"),
                                   TypeRegistry::instance().find("AttackingBeastAI")};

    std::map<const NavAgent*, Track> tracks;
    int steps = 0, animals = 0, attackerCount = 0;
    auto watch = [&](double phaseEnd, bool chase) {
        while (w.time() < phaseEnd) {
            w.step(kDt);
            ++steps;
            const double now = w.time();
            for (NavAgent* a : w.components<NavAgent>()) {
                SceneObject& o = a->object();
                if (o.dying() || !o.activeInHierarchy()) continue;
                auto [it, fresh] = tracks.try_emplace(a);
                Track& t = it->second;
                const Vec3 p = o.position();
                if (fresh) {
                    t.path = o.path();
                    t.anchor = p;
                    t.since = now;
                }
                ASSERT_TRUE(ground->contains(p.x, p.z))
                    << t.path << " left the map at " << p.x << ", " << p.z << " (t " << now << ")";
                const float h = ground->heightAt(p.x, p.z);
                ASSERT_GT(p.y, h - 0.3f) << t.path << " sank into the ground (t " << now << ")";
                ASSERT_LT(p.y, h + 0.8f) << t.path << " left the ground (t " << now << ")";
                const float moved = glm::length(Vec2(p.x - t.anchor.x, p.z - t.anchor.z));
                if (!walking(*a) || moved > kSpot) {
                    t.anchor = p;
                    t.since = now;
                } else if (now - t.since > t.worst) {
                    t.worst = now - t.since;
                    t.worstAt = p;
                }
                if (chase) {
                    const Vec3 eye = player->position();
                    if (glm::length(Vec2(p.x - eye.x, p.z - eye.z)) < kAttackReach)
                        t.reached = true;
                }
            }
        }
    };

    watch(kRoamSeconds, false);
    if (HasFatalFailure()) return;
    for (NavAgent* a : w.components<NavAgent>())
        if (!a->object().dying()) ++animals;
    EXPECT_GE(animals, 12) << "level 10 brings eight targets and four bystanders";
    // A target has died: every fighter chases the player, wherever it is.
    setStatic(w, "GameManager", "OneDeath", Value(true));
    watch(kRoamSeconds + kChaseLimit, true);
    if (HasFatalFailure()) return;

    for (auto& [agent, t] : tracks) {
        EXPECT_LT(t.worst, kWindow) << t.path << " walked in place for " << t.worst << " s at "
                                    << t.worstAt.x << ", " << t.worstAt.z;
        bool attacker = false;
        for (const TypeInfo* type : attackers)
            if (type && agent->object().getByType(*type)) attacker = true;
        if (!attacker) continue;
        ++attackerCount;
        EXPECT_TRUE(t.reached) << t.path << " never reached the player";
    }
    const char* animal = GetParam().animal;
    bool fighter = std::string(animal) != "Zebra" && std::string(animal) != "Stag";
    if (fighter) {
        EXPECT_EQ(attackerCount, 8);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_GT(steps, int(kRoamSeconds / kDt) - 2);
}

const Case kCases[] = {{"Desert", "Triceratops"},  {"Desert", "Apatosaurus"},
                       {"Desert", "Tiranosaurus"}, {"Desert", "Bear"},
                       {"Desert", "Zebra"},        {"Jungle", "Triceratops"},
                       {"Jungle", "Apatosaurus"},  {"Jungle", "Tiranosaurus"},
                       {"Jungle", "Bear"},         {"Jungle", "Stag"}};
INSTANTIATE_TEST_SUITE_P(Scenes, Roam, ::testing::ValuesIn(kCases), caseName);

} // namespace
} // namespace hunt::test
