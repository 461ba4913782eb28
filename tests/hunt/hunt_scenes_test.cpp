// The two hunt scenes as shipped: every reference of the GameManager filled, the spawn points
// and waypoints on the ground and on the navigation mesh, all reachable from each other, the
// crow asleep, every panel button bound to something that exists.
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/game_modules.h"
#include "core/static_state.h"
#include "hunt/compass.h"
#include "hunt/game_manager.h"
#include "hunt/help_card.h"
#include "hunt/kill_cue.h"
#include "hunt/loss_reason.h"
#include "hunt/threat_cue.h"
#include "platform/audio/module.h"
#include "platform/input/input.h"
#include "platform/input/module.h"
#include "platform/kit/driver_actions.h"
#include "platform/kit/module.h"
#include "platform/kit/player_body.h"
#include "platform/nav/module.h"
#include "platform/nav/nav.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/module.h"
#include "platform/physics/physics.h"
#include "platform/render/module.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"
#include "platform/store/store_service.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

// Loads the scene named by the test parameter into a world with an empty store, anew for each
// test. A test that loads the scene again must fetch gm again too, because the pointer from SetUp
// belongs to the earlier load.
class HuntSceneTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        game::registerTypes();

        std::string tmpl = (std::filesystem::temp_directory_path() / "hunt-scene-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        WorldConfig config;
        config.sceneDir = std::string(HUNT_SOURCE_DIR) + "/scenes";
        world = std::make_unique<World>(config);
        world->setSceneList({"Startup", "Menu", "Jungle", "Desert"});
        // The modules and the store go in before the scene is loaded, as the load already relies
        // on them: it bakes the navigation mesh, for one.
        physics_module::install(*world);
        input_module::install(*world);
        nav_module::install(*world);
        audio_module::install(*world);
        render_module::install(*world);
        kit_module::install(*world);
        std::string error;
        auto s = Store::open((dir / "save.db").string(), &error);
        ASSERT_NE(s, nullptr) << error;
        world->addService(std::make_unique<StoreService>(std::move(s)));
        // On failure the assertion prints the loader's own message and ends SetUp; TearDown still
        // runs and copes with a world that is only partly set up.
        ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
        gm = world->first<GameManager>();
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        if (world) world->quit();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Null when the scene has no terrain; the ground checks below use the result directly, so they
    // need one.
    const Terrain* terrain() const { return world->first<Terrain>(); }

    std::filesystem::path dir;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
};

TEST_P(HuntSceneTest, GameManagerHasEveryReference) {
    EXPECT_EQ(gm->object().name(), "GameManager");
    EXPECT_EQ(world->find("GameManager"), &gm->object());
    const TypeInfo& t = gm->type();
    // Goes through the registered fields instead of a written list, so a field registered later is
    // checked without a change here. A list must have entries and none of them may be null; a
    // single value must not be null.
    for (const FieldInfo& f : t.fields) {
        Value v = f.get(gm);
        if (v.is<ValueList>()) {
            EXPECT_FALSE(v.as<ValueList>().empty()) << f.name;
            for (size_t i = 0; i < v.as<ValueList>().size(); ++i)
                EXPECT_FALSE(v.as<ValueList>()[i].isNull()) << f.name << "[" << i << "]";
        } else {
            EXPECT_FALSE(v.isNull()) << f.name << " is empty";
        }
    }
    EXPECT_GE(gm->SpawnPoints.size(), 8u);
    EXPECT_GE(gm->OtherAnimalSpawnPoints.size(), 4u);
    // Three, so that the last one, never drawn, is there to be seen unused.
    EXPECT_EQ(gm->PlayerSpawnPoints.size(), 3u);
    EXPECT_EQ(gm->Score, 0);
    EXPECT_EQ(gm->Player->tag(), "Player");
    EXPECT_EQ(&gm->playerBody->object(), gm->Player.get());
    EXPECT_EQ(gm->PlayerWeapons->name(), "PlayerWeapons");
    // As a descendant of the player, the ragdoll's spawn point moves along with it and stays right
    // wherever the player is.
    EXPECT_TRUE(gm->RagdollSpawnPoint->isDescendantOf(gm->Player.get()));
    // Every target template is the animal of its name.
    const char* names[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                           "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    // These are registered field names and template names at once, so the spelling "Tiranosaurus"
    // has to match both, even though the C++ member is spelled otherwise.
    for (const char* n : names) {
        const FieldInfo* f = t.field(n);
        ASSERT_NE(f, nullptr);
        SceneObject* tmpl = f->get(gm).as<SceneObject*>();
        EXPECT_TRUE(tmpl->isTemplate()) << n;
        EXPECT_EQ(tmpl->name(), n);
    }
    EXPECT_TRUE(gm->Goat->isTemplate());
    EXPECT_TRUE(gm->Cow->isTemplate());
    EXPECT_TRUE(gm->PlayerRagdoll->isTemplate());
}

// No frame is stepped here, so the test sees the panels just as the load leaves them.
TEST_P(HuntSceneTest, PanelsStartAsAHuntBegins) {
    EXPECT_TRUE(gm->GamePanel->activeSelf());
    EXPECT_TRUE(gm->LookPadPanel->activeSelf());
    for (SceneObject* p : {gm->PausePanel.get(), gm->CompletePanel.get(), gm->GameOverPanel.get(),
                           gm->LoadingPanel.get()})
        EXPECT_FALSE(p->activeSelf()) << p->path();
    EXPECT_FALSE(gm->Crow->activeSelf());
    // Being inside the complete panel, the review panel is hidden with it and needs no check of
    // its own.
    EXPECT_TRUE(gm->ReviewPanel->isDescendantOf(gm->CompletePanel.get()));
    EXPECT_GT(gm->HealthSlider->value, 0.f);
    // The component is looked up by its registered name, which requires the type registration done
    // in SetUp.
    EXPECT_TRUE(gm->GameOverPanel->getByType(*TypeRegistry::instance().find("GameOver")));
}

TEST_P(HuntSceneTest, EveryButtonReachesItsOperation) {
    int calls = 0;
    std::set<std::string> ops;
    // Calls are resolved but not carried out, so no button changes the scene while the loop runs.
    for (Button* b : world->components<Button>()) {
        EXPECT_FALSE(b->onClick.empty()) << b->object().path() << " does nothing";
        for (const ButtonCall& c : b->onClick) {
            ResolvedCall r;
            // resolve() returns its error as text, so an empty string means that the target and
            // the operation were found.
            EXPECT_EQ(c.resolve(r), "") << b->object().path();
            ++calls;
            // A call with an argument is recorded as "GamePanelSelect(PausePanel)", one without as
            // plain "Resume". The same call on several buttons gives one entry in the set.
            ops.insert(c.op + (c.arg.present ? "(" + formatValue(c.arg.value) + ")" : ""));
        }
    }
    // The sets must be equal, so a button with a new operation fails here until that operation is
    // added to the list.
    EXPECT_EQ(ops, (std::set<std::string>{"GamePanelSelect(PausePanel)", "Resume", "Restart",
                                          "Menu", "Next", "Rate"}));
    // Counts calls, not distinct operations: the six above are shared between buttons, and the set
    // alone would not notice if a repeated one went missing.
    EXPECT_GE(calls, 10);
}

// Each point with the animals that walk to it: targets roam W1..W20 from their spawn points,
// bystanders P1..P7 from theirs, and fighters run to the player wherever it starts.
TEST_P(HuntSceneTest, PointsStandOnReachableGround) {
    Navigation& nav = Navigation::of(*world);
    ASSERT_TRUE(nav.ready()) << "the scene load bakes a navigation mesh";
    // A template without an agent fails the test but yields radius 0, so the remaining animals are
    // still looked at.
    auto radiusOf = [](SceneObject* tmpl) {
        NavAgent* a = tmpl ? tmpl->get<NavAgent>() : nullptr;
        EXPECT_NE(a, nullptr) << (tmpl ? tmpl->name() : "a template") << " has no NavAgent";
        return a ? a->radius : 0.f;
    };
    // The size classes of the targets and of the bystanders, each with who walks it.
    std::map<float, std::string> targets, bystanders;
    const char* names[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                           "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    for (const char* n : names) {
        // Animals whose radii fall into the same class share one key, and their names are joined
        // with commas for the failure messages. The key must be the value from classRadius, since
        // meshFor is asked for it later.
        float r = nav.classRadius(radiusOf(gm->type().field(n)->get(gm).as<SceneObject*>()));
        targets[r] += std::string(targets[r].empty() ? "" : ", ") + n;
    }
    for (SceneObject* b : {gm->Goat.get(), gm->Cow.get()}) {
        float r = nav.classRadius(radiusOf(b));
        bystanders[r] += (bystanders[r].empty() ? "" : ", ") + b->name();
    }
    ASSERT_GE(targets.size(), 3u) << "small, middling and big animals walk different meshes";

    // Points to one of the two maps above, which therefore have to outlive the list of points.
    struct Point {
        std::string name;
        SceneObject* object;
        const std::map<float, std::string>* walkers;
    };
    std::vector<Point> points;
    // The assertion leaves only this lambda: a missing point fails the test and is left out of the
    // list, and the other points are still checked.
    auto named = [&](const std::string& name, const std::map<float, std::string>* walkers) {
        SceneObject* o = world->find(name);
        ASSERT_NE(o, nullptr) << name;
        points.push_back({name, o, walkers});
    };
    for (int i = 1; i <= 20; ++i) named("W" + std::to_string(i), &targets);
    for (int i = 1; i <= 7; ++i) named("P" + std::to_string(i), &bystanders);
    // Labels an entry with its list, index and object name, such as "SpawnPoints[2] " followed by
    // the name, so a failure shows which reference to look at.
    auto listed = [&](const char* list, const std::vector<Ref<SceneObject>>& from,
                      const std::map<float, std::string>* walkers) {
        for (size_t i = 0; i < from.size(); ++i)
            points.push_back({std::string(list) + "[" + std::to_string(i) + "] " + from[i]->name(),
                              from[i].get(), walkers});
    };
    listed("SpawnPoints", gm->SpawnPoints, &targets);
    listed("OtherAnimalSpawnPoint", gm->OtherAnimalSpawnPoints, &bystanders);
    // Paired with the targets' sizes, because animals that fight must be able to reach the player
    // at its starting place.
    listed("PlayerSpawnpoint", gm->PlayerSpawnPoints, &targets);

    Physics& physics = Physics::of(*world);
    uint32_t obstacles = layers::mask({"World Collision", "Default"});
    // The ground shares the obstacles' layer (so shots stop at hills); it is no obstacle here.
    auto blocking = [&](Vec3 at, float radius) {
        std::vector<Collider*> found;
        for (Collider* c : physics.overlapSphere(at, radius, obstacles))
            if (!dynamic_cast<TerrainCollider*>(c)) found.push_back(c);
        return found;
    };
    // The obstacle test does see obstacles: some prop stands in the way somewhere.
    int props = 0;
    // Tries the centres of solid props, where an overlap is certain if the query works. Without
    // this, a wrong layer mask would find nothing and let each point below pass. It stops at five
    // props, so a scene with fewer fails.
    for (Collider* c : world->components<Collider>())
        if (c->object().layer() == layers::byName("World Collision") && !c->isTrigger() &&
            !dynamic_cast<TerrainCollider*>(c)) {
            Vec3 at = c->worldCenter();
            EXPECT_FALSE(blocking(at, 1.2f).empty()) << c->object().path();
            if (++props == 5) break;
        }
    EXPECT_EQ(props, 5);
    for (const Point& pt : points) {
        Vec3 p = pt.object->position();
        // Heights are taken relative to the terrain under the point. With ground at 10, a point at
        // 9.96 or 10.5 passes, one at 9.9 is buried and one at 10.7 floats.
        float ground = terrain()->heightAt(p.x, p.z);
        EXPECT_GE(p.y - ground, -0.05f) << pt.name << " is under the ground";
        EXPECT_LE(p.y - ground, 0.6f) << pt.name << " floats";
        // The sphere is centred 1 m above the ground with a radius of 1.2 m, so it covers from 0.2
        // m below the ground to 2.2 m above it. It touches the terrain by design, which is why
        // blocking() leaves terrain colliders out.
        EXPECT_TRUE(blocking(Vec3(p.x, ground + 1, p.z), 1.2f).empty())
            << pt.name << " is inside an obstacle";
    }

    // Every point on the mesh of every size that walks to it, and reachable there from W1.
    dtQueryFilter filter;
    // A set, so a size that occurs among both targets and bystanders is checked in one pass.
    std::set<float> classes;
    for (const auto* walkers : {&targets, &bystanders})
        for (const auto& [radius, who] : *walkers) classes.insert(radius);
    for (float radius : classes) {
        const NavMesh* mesh = nav.meshFor(radius);
        ASSERT_NE(mesh, nullptr) << radius;
        std::string from = "W1";
        auto start = mesh->under(world->find("W1")->position(), 1.5f);
        // A size that only bystanders have starts from P1, as W1 is a target's waypoint and need
        // not lie on that mesh. A size found in both groups keeps W1 as its start for bystander
        // points too.
        if (!targets.count(radius)) {
            from = "P1";
            start = mesh->under(world->find("P1")->position(), 1.5f);
        }
        ASSERT_TRUE(start) << from << " is off the mesh of radius " << radius;
        for (const Point& pt : points) {
            // Points that no animal of this size walks to are skipped: a big target need not fit
            // where only a goat goes.
            auto walker = pt.walkers->find(radius);
            if (walker == pt.walkers->end()) continue;
            // Cuts the printed radius to four characters, so 0.5 goes from "0.500000" to "0.50".
            const std::string who = " for " + walker->second + " (mesh of radius " +
                                    std::to_string(radius).substr(0, 4) + " m)";
            std::optional<NavPoint> on = mesh->under(pt.object->position(), 1.5f);
            EXPECT_TRUE(on) << pt.name << " is off the navigation mesh" << who;
            // Without a polygon under the point there is nothing to search for, and the miss has
            // been reported already.
            if (!on) continue;
            dtPolyRef path[2048];
            int count = 0;
            float a[3] = {start->position.x, start->position.y, start->position.z};
            float b[3] = {on->position.x, on->position.y, on->position.z};
            // Detour reports success even when it only gets as near as it can, and marks that as a
            // partial result. Hence the extra checks: the flag must be clear and the last polygon
            // must be the goal's own. The second also catches a route too long for the 2048
            // entries.
            dtStatus st = mesh->query()->findPath(start->polygon, on->polygon, a, b, &filter, path,
                                                  &count, 2048);
            EXPECT_TRUE(dtStatusSucceed(st) && !(st & DT_PARTIAL_RESULT) && count > 0 &&
                        path[count - 1] == on->polygon)
                << pt.name << " cannot be reached from " << from << who;
        }
    }
}

TEST_P(HuntSceneTest, TheFirstLevelsTargetsAreAWalkFromEitherStart) {
    // Levels 1 to 3 place their targets at the first three spawn points; the player starts at
    // one of the first two player spawn points. A new player with a shotgun and 70 s must get
    // there: within 65 m as the crow flies and 80 m along the navigation mesh.
    Navigation& nav = Navigation::of(*world);
    ASSERT_TRUE(nav.ready());
    const NavMesh& mesh = *nav.mesh();
    dtQueryFilter filter;
    ASSERT_GE(gm->SpawnPoints.size(), 3u);
    // Two starts and three targets make six pairs, and each of them must keep both limits.
    for (size_t s = 0; s < 2; ++s)
        for (size_t t = 0; t < 3; ++t) {
            Vec3 a = gm->PlayerSpawnPoints[s]->position(), b = gm->SpawnPoints[t]->position();
            std::string what = "PlayerSpawnpoint[" + std::to_string(s) + "] to SpawnPoints[" +
                               std::to_string(t) + "]";
            // Leaves height out: offsets of 39 in x and 52 in z give exactly 65, which still
            // passes whatever the slope between them.
            EXPECT_LE(glm::length(Vec2(a.x - b.x, a.z - b.z)), 65.f) << what;
            std::optional<NavPoint> from = mesh.under(a, 1.5f), to = mesh.under(b, 1.5f);
            // Both ends must lie on the mesh, since their polygons are dereferenced in the search
            // that follows.
            ASSERT_TRUE(from && to) << what;
            dtPolyRef path[2048];
            int count = 0;
            float fa[3] = {from->position.x, from->position.y, from->position.z};
            float fb[3] = {to->position.x, to->position.y, to->position.z};
            ASSERT_TRUE(dtStatusSucceed(mesh.query()->findPath(from->polygon, to->polygon, fa, fb,
                                                               &filter, path, &count, 2048)));
            float corners[3 * 256];
            int n = 0;
            // findPath gives only a corridor of polygons; this pulls it tight into corner points,
            // three floats each, whose distances can be added up.
            ASSERT_TRUE(dtStatusSucceed(mesh.query()->findStraightPath(fa, fb, path, count, corners,
                                                                       nullptr, nullptr, &n, 256)));
            // Adds up the pieces between neighbouring corners in three dimensions, so climbs
            // count. Corners (0, 0, 0), (3, 0, 4) and (3, 0, 10) give 5 + 6 = 11. The loop starts
            // at 1 because each step looks back at the corner before it.
            float walk = 0;
            for (int i = 1; i < n; ++i)
                walk +=
                    glm::length(Vec3(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]) -
                                Vec3(corners[3 * i - 3], corners[3 * i - 2], corners[3 * i - 1]));
            EXPECT_LE(walk, 80.f) << what;
        }
}

TEST_P(HuntSceneTest, TheCompassMarksEachLivingTargetUntilTurnedOff) {
    // The level and the animal are set before the load, so that the hunt starts with them. Level 3
    // gives the three targets expected below.
    statics.menu.LevelNumber = 3;
    // GetParam() is a C string, so one side is made a std::string to compare the text and not the
    // pointers.
    prefs(*world).setText("Animal", GetParam() == std::string("Jungle") ? "Zebra" : "Stag");
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>(); // the reload's own
    ASSERT_NE(gm, nullptr);
    world->step(1.f / 60);
    world->step(1.f / 60);
    ScreenFeedback& f = ScreenFeedback::of(*world);
    const Camera* cam = Camera::current(*world);
    ASSERT_NE(cam, nullptr);
    // A compass bearing in degrees from the camera: 0 along +z and 90 along +x. A target straight
    // along -x gives -90 from atan2, which wraps to 270.
    auto bearingOf = [&](Vec3 at) {
        Vec3 d = at - cam->object().position();
        float b = glm::degrees(std::atan2(d.x, d.z));
        return b < 0 ? b + 360 : b;
    };
    EXPECT_TRUE(f.compass) << "on by default";
    EXPECT_FALSE(f.aimHidden);
    EXPECT_NEAR(f.heading, bearingOf(cam->object().position() + cam->object().forward()), 0.01f);
    std::vector<SceneObject*> targets;
    // Tag and name must both match, so an object that merely shares the tag is not counted as a
    // target.
    for (SceneObject* o : world->findAllWithTag(gm->AnimalToBeSpawned->tag()))
        if (o->name() == gm->AnimalToBeSpawned->name()) targets.push_back(o);
    ASSERT_EQ(targets.size(), 3u);
    ASSERT_EQ(f.compassMarks.size(), 3u);
    // Compares by index, so the marks must come in the same order as the tag search returns the
    // targets.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(f.compassMarks[i].bearing, bearingOf(targets[i]->position()), 0.5f) << i;
    // A killed target leaves the strip at once, though its body stays a while.
    targets[1]->get<BoxCollider>()->setEnabled(false);
    world->step(1.f / 60);
    ASSERT_EQ(f.compassMarks.size(), 2u);
    // With the middle target gone the marks close up, and index 1 now stands for targets[2].
    EXPECT_NEAR(f.compassMarks[1].bearing, bearingOf(targets[2]->position()), 0.5f);
    // Paused: no strip, no crosshair, no scope.
    gm->GamePanelSelect("PausePanel");
    // The feedback values are refreshed by a frame, so each change in this test is followed by a
    // step before they are read.
    world->step(1.f / 60);
    EXPECT_FALSE(f.compass);
    EXPECT_TRUE(f.aimHidden);
    gm->Resume();
    world->step(1.f / 60);
    EXPECT_TRUE(f.compass);
    // The setting, kept in the store, turns it off and on.
    compass::setShown(*world, false);
    // The default of 1 differs from the expected 0, so this passes only if the choice was really
    // stored.
    EXPECT_EQ(prefs(*world).getInt("ShowCompass", 1), 0);
    world->step(1.f / 60);
    EXPECT_FALSE(f.compass);
    EXPECT_TRUE(f.compassMarks.empty());
    EXPECT_FALSE(f.aimHidden) << "the crosshair stays";
    compass::setShown(*world, true);
    world->step(1.f / 60);
    EXPECT_TRUE(f.compass);
}

TEST_P(HuntSceneTest, ThePanelShowsHealthAsAColouredNumberAndNamesTheGunInHand) {
    statics.menu.LevelNumber = 1;
    // The gun and the animal go into the store before the load. The strings are the stored keys
    // and must be spelled just so, "SHORTGUN" included.
    prefs(*world).setText("Animal", GetParam() == std::string("Jungle") ? "Zebra" : "Stag");
    prefs(*world).setText("GUN", "SHORTGUN");
    prefs(*world).setInt("G", 1);
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>();
    ASSERT_NE(gm, nullptr);
    for (int i = 0; i < 3; ++i) world->step(1.f / 60);
    SceneObject* health = world->findPath("/HuntCanvas/GamePanel/Health");
    ASSERT_NE(health, nullptr);
    // The game manager's slider is still the one at that path; the bar reads it.
    EXPECT_EQ(gm->HealthSlider.get(), health->get<Slider>());
    auto* fill = world->findPath("/HuntCanvas/GamePanel/Health/Fill")->get<Image>();
    auto* number = world->findPath("/HuntCanvas/GamePanel/Health/Value")->get<Text>();
    auto* gun = world->findPath("/HuntCanvas/GamePanel/GunName")->get<Text>();
    // Guards the three pointers before the lines below read through them.
    ASSERT_TRUE(fill && number && gun);
    EXPECT_EQ(number->text, "100");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f);
    // Compares the two channels instead of fixing exact colours: more green than red at full
    // health, and the reverse once it is low.
    EXPECT_GT(fill->color.g, fill->color.r);
    EXPECT_EQ(gun->text, "霰弹枪 Shotgun");

    // Sets the hit points directly, so the slider, the number and the bar must all follow within
    // one frame: 30 of 100 gives a fill of 0.3.
    gm->playerBody->hitPoints = 30;
    world->step(1.f / 60);
    EXPECT_FLOAT_EQ(gm->HealthSlider->value, 30.f);
    EXPECT_EQ(number->text, "30");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3f);
    EXPECT_GT(fill->color.r, fill->color.g);

    // The hunt hands over another gun when the stored one changes; the name follows it.
    prefs(*world).setText("GUN", "SNIPER");
    prefs(*world).setInt("G", 5);
    world->step(1.f / 60);
    world->step(1.f / 60);
    EXPECT_EQ(gun->text, "狙击枪 Sniper");
    // Paused, the panel and its readouts are hidden with it.
    gm->GamePanelSelect("PausePanel");
    // No step in between: selecting the pause panel hides the game panel and what is inside it at
    // once.
    EXPECT_FALSE(gun->object().activeInHierarchy());
    EXPECT_FALSE(number->object().activeInHierarchy());
}

TEST_P(HuntSceneTest, EveryChineseLabelOfThePanelsHasItsEnglishBeside) {
    // Each panel in turn, as the player sees it: a text in Chinese alone (the result lines
    // included, which the panel writes when it opens) has an English text of its own, named
    // after it with "En", beside it or within it.
    auto latin = [](const std::string& s) {
        // The cast matters, as passing a negative char to isalpha is undefined and the bytes of
        // Chinese text are negative where char is signed.
        return std::any_of(s.begin(), s.end(), [](char c) { return std::isalpha(uint8_t(c)); });
    };
    auto chinese = [](const std::string& s) {
        // In UTF-8 common Chinese characters take three bytes and begin with 0xe0 or above. An
        // accented Latin letter such as é begins with 0xc3 and does not count, and neither do
        // continuation bytes, which stay below 0xc0.
        return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) >= 0xe0; });
    };
    int checked = 0;
    for (const char* panel :
         {"GamePanel", "PausePanel", "CompletePanel", "GameOverPanel", "LoadingPanel"}) {
        gm->GamePanelSelect(panel);
        SceneObject* root = world->findPath(std::string("/HuntCanvas/") + panel);
        ASSERT_NE(root, nullptr) << panel;
        // A stack in place of recursion. Children are pushed before the object is judged, so a
        // skipped object still has its children visited.
        std::vector<SceneObject*> open{root};
        while (!open.empty()) {
            SceneObject* o = open.back();
            open.pop_back();
            for (SceneObject* c : o->children()) open.push_back(c);
            const Text* t = o->get<Text>();
            // A text holding both scripts, such as "右键 RMB", carries its own translation and needs
            // no twin; hidden texts are passed over.
            if (!t || !o->activeInHierarchy() || !chinese(t->text) || latin(t->text)) continue;
            const std::string en = o->name() + "En";
            SceneObject* twin = o->find(en);
            // Looks inside the object first and then beside it: a text named "Title" is matched by
            // "TitleEn" as its child or under the same parent.
            if (!twin && o->parent()) twin = o->parent()->find(en);
            ASSERT_NE(twin, nullptr) << o->path() << " \"" << t->text << "\" has no " << en;
            const Text* english = twin->get<Text>();
            ASSERT_NE(english, nullptr) << twin->path();
            EXPECT_TRUE(latin(english->text)) << twin->path() << " \"" << english->text << "\"";
            EXPECT_TRUE(twin->activeInHierarchy()) << twin->path();
            ++checked;
        }
    }
    // Keeps the test from passing empty: if the walk found no Chinese texts, the loop would have
    // nothing to fail on.
    EXPECT_GE(checked, 20) << "the titles, buttons, labels and result lines";
}

// Looks at direct children only and returns the first match. A null parent gives null, so calls
// can be nested without a check between them.
SceneObject* childNamed(SceneObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (SceneObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

TEST_P(HuntSceneTest, TheControlCardShowsUntilTheFirstKillAndAnyKeyPutsItAway) {
    // Starts a new hunt and fetches its manager. As card() goes through gm each time, it then
    // finds the new scene's card and not the old one.
    auto reload = [&] {
        std::string error;
        ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
        gm = world->first<GameManager>();
        world->step(1.f / 60);
    };
    auto card = [&] { return childNamed(gm->GamePanel.get(), "HelpCard"); };
    statics.menu.LevelNumber = 1; // a level with time on its clock
    reload();
    // Holds the key for one frame and releases it for another, so the next press counts as a new
    // one.
    auto press = [&](const char* key) {
        Input::of(*world).setKey(key, true);
        world->step(1.f / 60);
        Input::of(*world).setKey(key, false);
        world->step(1.f / 60);
    };
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->activeSelf()) << "a new player sees it";
    // A key still held from the menu in the first moments does not put it away...
    press("fire");
    EXPECT_TRUE(card()->activeSelf());
    // Forty frames are about 0.67 s, enough to get past the opening moments in which keys are
    // ignored.
    for (int i = 0; i < 40; ++i) world->step(1.f / 60);
    // ...any key after that does, for this hunt only.
    press("space");
    EXPECT_FALSE(card()->activeSelf());
    // Reading with -1 as the default tells "nothing stored" apart from a stored 0, which is what
    // the first kill leaves further down.
    EXPECT_EQ(prefs(*world).getInt("ShowHelp", -1), -1) << "nothing stored for a dismissal";
    reload();
    EXPECT_TRUE(card()->activeSelf()) << "the next hunt shows it again";
    // The first kill ends it for good.
    GameManager::AnimalKilled = 1;
    world->step(1.f / 60);
    EXPECT_FALSE(card()->activeSelf());
    EXPECT_EQ(prefs(*world).getInt("ShowHelp", -1), 0);
    // The count is static and survives the reload. Back at 0, it cannot be what hides the card, so
    // the stored setting must be.
    GameManager::AnimalKilled = 0;
    reload();
    EXPECT_FALSE(card()->activeSelf());
    EXPECT_FALSE(HelpCard::wanted(*world));
}

TEST_P(HuntSceneTest, TheHelpCardNamesThePlayersOwnKeys) {
    auto keys = [&] {
        // A missing card or text object yields "<no keys>", so the comparison fails with a
        // readable message and does not crash.
        SceneObject* k = childNamed(childNamed(gm->GamePanel.get(), "HelpCard"), "Keys");
        return k && k->get<Text>() ? k->get<Text>()->text : std::string("<no keys>");
    };
    world->step(1.f / 60);
    EXPECT_EQ(keys(), "W A S D\nShift\n右键 RMB\n左键 LMB\nEsc");
    Bindings& b = Input::of(*world).bindings();
    // Checked because a refused binding would otherwise show up only as a puzzling difference in
    // the text below.
    ASSERT_TRUE(b.bind(Action::Forward, Device::Keyboard, "i"));
    ASSERT_TRUE(b.bind(Action::Fire, Device::Keyboard, "f"));
    statics.menu.LevelNumber = 1;
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>();
    world->step(1.f / 60);
    // Only the first letter and the fire line change; the fire key replaces the mouse button's
    // bilingual label with a bare F.
    EXPECT_EQ(keys(), "I A S D\nShift\n右键 RMB\nF\nEsc");
    b.resetDefaults();
}

TEST_P(HuntSceneTest, TheGameOverPanelSaysWhyTheHuntWasLost) {
    auto reason = [&] {
        SceneObject* r = childNamed(gm->GameOverPanel.get(), "Reason");
        return r && r->get<Text>() ? r->get<Text>()->text : std::string("<no reason>");
    };
    world->step(1.f / 60);
    // Less than one frame of 1/60 s, so the clock runs out in the next step, and the second step
    // leaves time for the panel to open.
    GameManager::Timer = 0.001f;
    world->step(1.f / 60);
    world->step(1.f / 60);
    ASSERT_TRUE(gm->GameOverPanel->activeSelf());
    EXPECT_EQ(reason(), "时间到了  Time is up");

    statics.menu.LevelNumber = 1;
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>();
    world->step(1.f / 60);
    // front() on an empty list is undefined, hence the assertion before it.
    ASSERT_FALSE(world->findAllWithTag(gm->AnimalToBeSpawned->tag()).empty());
    SceneObject* target = world->findAllWithTag(gm->AnimalToBeSpawned->tag()).front();
    world->first<KillCue>()->play(KillCue::Kill::Bystander);
    // 500 is well above the full 100 hit points, so this one hit kills. The target is passed along
    // so that the panel can name it.
    gm->playerBody->ApplyDamage(500, target, false);
    // The bystander and the killer have to be recorded before the panel opens. The reason then has
    // two lines, the cause of death first and the bystander count after it, and they are checked
    // separately.
    gm->GamePanelSelect("GameOverPanel");
    // The killer named, whichever animal the scene hunts.
    EXPECT_EQ(reason().substr(0, reason().find('\n')),
              LossReason::describe({true, target->name(), 0}));
    EXPECT_NE(reason().find("Killed by a "), std::string::npos) << reason();
    EXPECT_NE(reason().find("\n误杀了 1 只无辜的动物  1 bystander shot"), std::string::npos)
        << reason();
}

TEST_P(HuntSceneTest, AnAttackerThatStartsItsChargeIsAnnouncedAndAlertedOnTheCompass) {
    // An animal that fights back: the boar in the jungle, the bear in the desert.
    prefs(*world).setText("Animal", GetParam() == std::string("Jungle") ? "Boar" : "Bear");
    statics.menu.LevelNumber = 1;
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>();
    world->step(1.f / 60);
    world->step(1.f / 60);
    ScreenFeedback& f = ScreenFeedback::of(*world);
    ASSERT_FALSE(f.compassMarks.empty());
    ASSERT_FALSE(world->findAllWithTag(gm->AnimalToBeSpawned->tag()).empty());
    SceneObject* attacker = world->findAllWithTag(gm->AnimalToBeSpawned->tag()).front();
    // The attacker must start far off: if it were already charging, the checks for a quiet compass
    // and a silent cue would mean nothing.
    ASSERT_GT(glm::distance(attacker->position(), gm->Player->position()), 35.f);
    for (const auto& m : f.compassMarks) EXPECT_FALSE(m.alert) << "still roaming";
    const ThreatCue* cue = ThreatCue::of(*world);
    ASSERT_NE(cue, nullptr);
    EXPECT_FALSE(cue->audio->isPlaying());
    // Returns its error as text, and an empty string means the move worked. Now the two are close
    // enough for the charge to begin.
    ASSERT_EQ(kitTeleportNear(*world, *attacker, 20), "");
    world->step(1.f / 60);
    world->step(1.f / 60);
    EXPECT_TRUE(cue->alerted(*attacker));
    EXPECT_TRUE(cue->audio->isPlaying()) << "the warning sounds";
    bool alerted = false;
    // One alerted mark is enough, as the loop does not say which mark belongs to the attacker;
    // alerted() covered that above.
    for (const auto& m : f.compassMarks) alerted = alerted || m.alert;
    EXPECT_TRUE(alerted);
    // The mark is an alert for a few seconds, not for the whole fight.
    for (int i = 0; i < int(cue->markSeconds * 60) + 5; ++i) world->step(1.f / 60);
    EXPECT_FALSE(cue->alerted(*attacker));
}

TEST_P(HuntSceneTest, EachMarkOfTheCompassGivesItsDistance) {
    statics.menu.LevelNumber = 3;
    std::string error;
    ASSERT_TRUE(world->loadSceneNow(GetParam(), &error)) << error;
    gm = world->first<GameManager>();
    world->step(1.f / 60);
    world->step(1.f / 60);
    ScreenFeedback& f = ScreenFeedback::of(*world);
    const Camera* cam = Camera::current(*world);
    ASSERT_NE(cam, nullptr);
    std::vector<SceneObject*> targets;
    for (SceneObject* o : world->findAllWithTag(gm->AnimalToBeSpawned->tag()))
        if (o->name() == gm->AnimalToBeSpawned->name()) targets.push_back(o);
    ASSERT_EQ(targets.size(), 3u);
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(f.compassMarks.size(), targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        Vec3 d = targets[i]->position() - cam->object().position();
        // The distance is measured on the ground plane: an offset of (30, 12, 40) gives 50,
        // whatever the height difference.
        EXPECT_NEAR(f.compassMarks[i].distance, glm::length(Vec2(d.x, d.z)), 0.05f) << i;
        EXPECT_GT(f.compassMarks[i].distance, 1.f);
    }
}

// Runs each test above once per scene. The names are passed to the loader as they are, and the
// tests that pick an animal treat whatever is not "Jungle" as the desert, so a third scene would
// need its own choice there.
INSTANTIATE_TEST_SUITE_P(BothScenes, HuntSceneTest, ::testing::Values("Jungle", "Desert"));

} // namespace
} // namespace hunt::test
