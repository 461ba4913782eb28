/*
 * Gives each hunt test a world of its own: setting up resets process-wide state and opens a store
 * in a new temporary directory, and tearing down undoes this in reverse. A test then calls build()
 * once to fill the world with templates, spawn points, a player and panels, and to point a
 * GameManager at them. The returned HuntScene holds plain pointers into that world, so they must
 * not be used after TearDown. Stepping frames after build() is what sets the hunt going.
 */
#include "hunt_fixture.h"

#include <functional>

#include "hunt/module.h"
#include "platform/audio/audio.h"
#include "platform/audio/module.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/kit/module.h"
#include "platform/kit/player_body.h"
#include "platform/physics/module.h"
#include "platform/ui/module.h"
#include "platform/ui/widgets.h"

namespace hunt::test {
using namespace ::platform;
namespace {

Quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

} // namespace

void registerHuntTestTypes() {
    physics_module::registerTypes();
    ui_module::registerTypes();
    audio_module::registerTypes();
    kit_module::registerTypes();
    hunt_module::registerTypes();
}

void HuntTest::SetUp() {
    registerHuntTestTypes();
    // Statics and hooks outlive worlds; every test starts from a fresh process's values.
    resetProcessState();
    // The callback captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed. Reported errors only collect in the list here; a test that cares must check it.
    setErrorObserver([this](const std::string& m) { errors.push_back(m); });
    // mkdtemp overwrites the X characters in place, which is why the path is kept in a mutable
    // string and copied to dir only after the call succeeds.
    std::string tmpl = (std::filesystem::temp_directory_path() / "hunt-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    WorldConfig config;
    config.sceneDir = HUNT_FIXTURES;
    config.seed = 7;
    world = std::make_unique<World>(config);
    world->setSceneList({"Start", "Menu", "Hunt"});
    std::string error;
    auto s = Store::open((dir / "save.db").string(), &error);
    ASSERT_NE(s, nullptr) << error;
    // The service takes over the store, so s is null from here on; tests reach the store through
    // store().
    world->addService(std::make_unique<StoreService>(std::move(s)));
    hunt_module::install(*world);
    statics.menu.LevelNumber = 1; // as the menu leaves it for level 1
}

void HuntTest::TearDown() {
    // The world is null if an assertion stopped SetUp early. It goes before the directory, because
    // its store keeps a file there.
    if (world) world->quit();
    world.reset();
    // Cleared only after the world is gone, so errors reported during its shutdown still land in
    // the list.
    setErrorObserver({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Walks depth first from the roots, parents before children. A dying object is skipped with its
// whole subtree, while inactive objects are included.
std::vector<SceneObject*> HuntTest::named(const std::string& name) const {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
        if (o->dying()) return;
        if (o->name() == name) out.push_back(o);
        for (auto* c : o->children()) visit(c);
    };
    for (SceneObject* r : world->roots()) visit(r);
    return out;
}

// Creates the objects first and wires the manager last, since each reference needs its object to
// exist. The three counts in the shape may be zero, which leaves that list of points empty.
HuntScene HuntTest::build(SceneShape shape) {
    World& w = *world;
    HuntScene s;
    auto text = [&](const char* name, SceneObject* parent) {
        return w.createObject(name, parent)->add<Text>();
    };

    // Templates: the eight targets, the bystanders and the body.
    const char* animals[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                             "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    for (const char* a : animals) s.animalTemplates.push_back(w.createTemplate(a));
    s.targetTemplate = w.createTemplate("SceneTarget");
    s.goat = w.createTemplate("Goat");
    s.cow = w.createTemplate("Cow");
    s.ragdoll = w.createTemplate("PlayerRagdol");

    // Gives points different places and headings so a test can tell which one was used. With z =
    // 50 and i = 1 the point "Target1" stands at (20, 0, 50) and is turned 15 * 2 + 50 = 80
    // degrees.
    auto points = [&](const char* prefix, int n, float z, std::vector<SceneObject*>& out) {
        SceneObject* group = w.createObject(std::string(prefix) + "s");
        for (int i = 0; i < n; ++i) {
            SceneObject* p = w.createObject(prefix + std::to_string(i), group);
            p->setPosition(Vec3(10.f * float(i + 1), 0.f, z));
            p->setRotation(yaw(15.f * float(i + 1) + z));
            out.push_back(p);
        }
    };
    points("Target", shape.targetPoints, 50, s.targetPoints);
    points("Bystander", shape.bystanderPoints, -50, s.bystanderPoints);
    points("PlayerPoint", shape.playerPoints, 0, s.playerPoints);

    s.crow = w.createObject("Crow");
    // The crow is an ordinary object put to sleep, not a template like the goat and the cow.
    s.crow->setActive(false);

    s.player = w.createObject("Player");
    s.player->setTag("Player");
    s.body = s.player->add<PlayerBody>();
    s.body->setEnabled(false); // only its hit points are read here; the kit tests walk it
    s.weapons = w.createObject("PlayerWeapons", s.player);
    s.ragdollPoint = w.createObject("RagdolSpawnPoint");
    s.ragdollPoint->setPosition(Vec3(3, 1, 4));
    s.ragdollPoint->setRotation(yaw(90));

    SceneObject* canvas = w.createObject("Canvas");
    s.game = w.createObject("GamePanel", canvas);
    s.score = text("Score", s.game);
    s.kills = text("Kills", s.game);
    s.clock = text("Time", s.game);
    s.health = w.createObject("Health", s.game)->add<Slider>();
    s.health->maxValue = 100;
    s.health->value = 100;
    s.lookpad = w.createObject("Lookpad", canvas);
    s.pause = w.createObject("PausePanel", canvas);
    s.complete = w.createObject("CompletePanel", canvas);
    s.headComplete = text("Head", s.complete);
    s.bodyComplete = text("Body", s.complete);
    s.scoreComplete = text("Score", s.complete);
    s.review = w.createObject("Review", s.complete);
    s.gameOver = w.createObject("GameOverPanel", canvas);
    s.headOver = text("Head", s.gameOver);
    s.bodyOver = text("Body", s.gameOver);
    s.scoreOver = text("Score", s.gameOver);
    s.loading = w.createObject("LoadingPanel", canvas);
    // The review object keeps its own active flag and is hidden only through its parent, the
    // complete panel.
    for (SceneObject* p : {s.pause, s.complete, s.gameOver, s.loading}) p->setActive(false);

    s.manager = w.createObject("GameManager");
    s.audio = s.manager->add<AudioSource>();
    s.gm = s.manager->add<GameManager>();
    GameManager& gm = *s.gm;
    // Must keep the order of the animals array above, as the loop pairs them by index: entry 4
    // puts the "Tiranosaurus" template into the Tyrannosaurus field.
    Ref<SceneObject>* fields[] = {&gm.Zebra,        &gm.Boar,          &gm.Bear,
                                  &gm.Stag,         &gm.Tyrannosaurus, &gm.Triceratops,
                                  &gm.Velociraptor, &gm.Apatosaurus};
    for (size_t i = 0; i < 8; ++i) fields[i]->reset(s.animalTemplates[i]);
    gm.Goat.reset(s.goat);
    gm.Cow.reset(s.cow);
    gm.Crow.reset(s.crow);
    for (auto* p : s.targetPoints) gm.SpawnPoints.emplace_back(p);
    for (auto* p : s.bystanderPoints) gm.OtherAnimalSpawnPoints.emplace_back(p);
    for (auto* p : s.playerPoints) gm.PlayerSpawnPoints.emplace_back(p);
    // A ninth template, apart from the eight animals, so a test can tell whether the manager
    // replaced it.
    gm.AnimalToBeSpawned.reset(s.targetTemplate);
    gm.GameScoreText.reset(s.score);
    gm.AnimalsLeftText.reset(s.kills);
    gm.TimerText.reset(s.clock);
    gm.HeadShotTextComplete.reset(s.headComplete);
    gm.BodyShotTextComplete.reset(s.bodyComplete);
    gm.ScoreTextComplete.reset(s.scoreComplete);
    gm.HeadShotTextGameOver.reset(s.headOver);
    gm.BodyShotTextGameOver.reset(s.bodyOver);
    gm.ScoreTextGameOver.reset(s.scoreOver);
    gm.playerBody.reset(s.body);
    gm.HealthSlider.reset(s.health);
    gm.GamePanel.reset(s.game);
    gm.PausePanel.reset(s.pause);
    gm.CompletePanel.reset(s.complete);
    gm.GameOverPanel.reset(s.gameOver);
    gm.LoadingPanel.reset(s.loading);
    gm.ReviewPanel.reset(s.review);
    gm.LookPadPanel.reset(s.lookpad);
    gm.PlayerWeapons.reset(s.weapons);
    gm.PlayerRagdoll.reset(s.ragdoll);
    gm.Player.reset(s.player);
    gm.RagdollSpawnPoint.reset(s.ragdollPoint);
    gm.Audio.reset(s.audio);
    return s;
}

} // namespace hunt::test
