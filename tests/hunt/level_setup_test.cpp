// Scene start: the level table, the target template, the player placement, the screen view.
#include <map>
#include <set>

#include "hunt_fixture.h"
#include "platform/web/capture_server.h"
#include "platform/web/web_request.h"
#include "services/google_analytics.h"
#include "services/services_config.h"

namespace hunt::test {
using namespace ::platform;
namespace {

constexpr float kDt = 1.f / 60.f;

// Position and rotation are checked against separate points because a bystander may stand at one
// point and face the way another does.
void expectPose(const SceneObject* o, const SceneObject* at, const SceneObject* turnedAs,
                const std::string& what) {
    EXPECT_NEAR(glm::distance(o->position(), at->position()), 0.f, 1e-4f) << what;
    // A quaternion and its negation describe the same turn, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(o->rotation(), turnedAs->rotation())), 1.f, 1e-5f) << what;
}

// Both numbers index the scene's bystander points: at gives the position, turnedAs the rotation.
struct Bystander {
    const char* kind;
    int at;
    int turnedAs;
};
struct Row {
    int level;
    float timer;
    int targets;
    std::vector<Bystander> bystanders;
    bool crow;
};
// The goats at points 2 and 3 take the rotation of points 0 and 1, not of their own.
const std::vector<Bystander> kHerd = {{"Cow", 0, 0}, {"Cow", 1, 1}, {"Goat", 2, 0}, {"Goat", 3, 1}};
const Row kRows[] = {
    {1, 70, 1, {}, false},
    {2, 60, 2, {}, false},
    {3, 60, 3, {}, false},
    {4, 80, 3, {{"Goat", 0, 0}, {"Goat", 1, 1}}, false},
    {5, 80, 4, {{"Cow", 0, 0}, {"Cow", 1, 1}}, false},
    {6, 80, 5, kHerd, false},
    {7, 100, 6, kHerd, false},
    {8, 100, 7, {}, true},
    {9, 80, 6, kHerd, true},
    {10, 100, 8, kHerd, true},
};

class LevelRowTest : public HuntTest, public ::testing::WithParamInterface<Row> {};

TEST_P(LevelRowTest, BuildsTheRow) {
    const Row& row = GetParam();
    // Level and animal have to be in place before the first frame, because that frame builds the
    // row from them.
    statics.menu.LevelNumber = row.level;
    store().setText("Animal", "Bear");
    HuntScene s = build();
    frames(1, kDt);

    // The first frame's clock step has already run once.
    EXPECT_NEAR(GameManager::Timer, row.timer - kDt, 1e-4f);
    EXPECT_EQ(s.gm->TotalAnimal, row.targets);
    // Index 2 is Bear in the template order that StoredAnimalPicksItsTemplate lists.
    EXPECT_EQ(s.gm->AnimalToBeSpawned.get(), s.animalTemplates[2]);

    auto bears = named("Bear");
    // A wrong count must stop the test here, since the loop below indexes bears up to row.targets.
    ASSERT_EQ(int(bears.size()), row.targets);
    for (int i = 0; i < row.targets; ++i)
        expectPose(bears[size_t(i)], s.targetPoints[size_t(i)], s.targetPoints[size_t(i)],
                   "target " + std::to_string(i));
    // Copies of the scene's default template would carry this name, so none may appear once Bear
    // has been matched.
    EXPECT_TRUE(named("SceneTarget").empty());

    // Bystanders come in the listed order; collect them in spawn order across both kinds.
    std::vector<SceneObject*> spawned;
    // One walk over the roots keeps cows and goats in a single sequence; separate lookups by name
    // would lose the order between the kinds.
    for (SceneObject* o : world->roots())
        if (!o->dying() && (o->name() == "Cow" || o->name() == "Goat")) spawned.push_back(o);
    ASSERT_EQ(spawned.size(), row.bystanders.size());
    for (size_t i = 0; i < spawned.size(); ++i) {
        const Bystander& b = row.bystanders[i];
        EXPECT_EQ(spawned[i]->name(), b.kind) << i;
        expectPose(spawned[i], s.bystanderPoints[size_t(b.at)],
                   s.bystanderPoints[size_t(b.turnedAs)], "bystander " + std::to_string(i));
    }
    EXPECT_EQ(s.crow->activeSelf(), row.crow);
    // Displays run from the first frame.
    EXPECT_EQ(s.kills->text, "0 / " + std::to_string(row.targets));
}

INSTANTIATE_TEST_SUITE_P(AllTen, LevelRowTest, ::testing::ValuesIn(kRows), [](const auto& info) {
    return "Level" + std::to_string(info.param.level);
});

TEST_F(HuntTest, LevelOutsideTheTableBuildsNothing) {
    store().setText("Animal", "Zebra");
    // 0 and 11 sit just outside the ten rows, and -3 covers negative numbers.
    for (int level : {0, 11, -3}) {
        statics.menu.LevelNumber = level;
        // Timer is static and loses a frame in each round, so it is set again every time. 12.5
        // matches no row's time, which would expose a row being applied by mistake.
        GameManager::Timer = 12.5f;
        HuntScene s = build();
        s.gm->TotalAnimal = 5;
        frames(1, kDt);
        EXPECT_TRUE(named("Zebra").empty()) << level;
        EXPECT_TRUE(named("Cow").empty() && named("Goat").empty()) << level;
        EXPECT_FALSE(s.crow->activeSelf()) << level;
        EXPECT_EQ(s.gm->TotalAnimal, 5) << level;
        // Only the clock step touched the timer.
        EXPECT_NEAR(GameManager::Timer, 12.5f - kDt, 1e-4f) << level;
        // The loop runs over a copy of the root list because destroying objects may change the
        // list itself. The frame that follows lets the removals finish before the next scene is
        // built.
        for (SceneObject* r : std::vector<SceneObject*>(world->roots())) world->destroy(r);
        frames(1);
    }
}

TEST_F(HuntTest, StoredAnimalPicksItsTemplate) {
    const char* names[] = {"Zebra",        "Boar",        "Bear",         "Stag",
                           "Tiranosaurus", "Triceratops", "Velociraptor", "Apatosaurus"};
    // Animal() is called without running a frame, so the choice is tested apart from spawning. The
    // names stand in the order of animalTemplates, for example Stag at index 3.
    for (int i = 0; i < 8; ++i) {
        store().setText("Animal", names[i]);
        HuntScene s = build();
        s.gm->Animal();
        EXPECT_EQ(s.gm->AnimalToBeSpawned.get(), s.animalTemplates[size_t(i)]) << names[i];
    }
    // No match keeps the scene's own template: exact names only.
    for (const char* other : {"", "zebra", "Tyrannosaurus", "Zebra ", "Velociraptor2"}) {
        store().setText("Animal", other);
        HuntScene s = build();
        s.gm->Animal();
        EXPECT_EQ(s.gm->AnimalToBeSpawned.get(), s.targetTemplate) << "'" << other << "'";
    }
}

TEST_F(HuntTest, UnknownAnimalSpawnsTheScenesTemplate) {
    statics.menu.LevelNumber = 2;
    store().setText("Animal", "Unicorn");
    build();
    frames(1);
    EXPECT_EQ(named("SceneTarget").size(), 2u);
}

// The counters are static and outlive a scene, so leftovers of an earlier hunt are planted here
// and the first frame has to clear them.
TEST_F(HuntTest, SetUpResetsTheHuntCounters) {
    GameManager::AnimalKilled = 4;
    GameManager::HeadShots = 2;
    GameManager::BodyShots = 3;
    GameManager::PlayerDeath = true;
    GameManager::OneDeath = true;
    store().setText("Animal", "Zebra");
    HuntScene s = build();
    s.gm->Score = 15; // the scene's value is where the score starts
    s.gm->endSoundPending = false;
    frames(1);
    EXPECT_EQ(GameManager::AnimalKilled, 0);
    EXPECT_EQ(GameManager::HeadShots, 0);
    EXPECT_EQ(GameManager::BodyShots, 0);
    EXPECT_FALSE(GameManager::PlayerDeath);
    EXPECT_TRUE(GameManager::OneDeath); // the targets clear it themselves
    EXPECT_EQ(s.gm->Score, 15);
    EXPECT_TRUE(s.gm->endSoundPending);
}

// With n points the draw covers indexes 0 to n - 2, except that a lone point is still used: 3
// points give 0 or 1, while 2 points and 1 point both give 0.
TEST_F(HuntTest, PlayerPlacementNeverDrawsTheLastPoint) {
    std::map<int, std::set<int>> seen; // point count -> indexes used
    for (int count : {3, 2, 1}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            // Fixed seeds, set before the scene is built, make the draws repeatable; the forty
            // runs have to turn up both usable indexes when there are three points.
            world->random().seed(seed);
            HuntScene s = build({8, 4, count});
            frames(1);
            int used = -1;
            for (int i = 0; i < count; ++i)
                if (glm::distance(s.player->position(), s.playerPoints[size_t(i)]->position()) <
                    1e-4f)
                    used = i;
            // Without a match used stays -1 and would index the point list out of range below.
            ASSERT_GE(used, 0) << "the player is on no spawn point";
            EXPECT_NEAR(
                std::abs(glm::dot(s.player->rotation(), s.playerPoints[size_t(used)]->rotation())),
                1.f, 1e-5f);
            seen[count].insert(used);
            for (SceneObject* r : std::vector<SceneObject*>(world->roots())) world->destroy(r);
            frames(1);
        }
    }
    EXPECT_EQ(seen[3], (std::set<int>{0, 1}));
    EXPECT_EQ(seen[2], (std::set<int>{0}));
    EXPECT_EQ(seen[1], (std::set<int>{0}));
}

TEST_F(HuntTest, ShortSceneListsAreReportedNotFatal) {
    statics.menu.LevelNumber = 10;
    store().setText("Animal", "Stag");
    // Level 10 wants eight targets and four bystanders, but this scene has five target points, two
    // bystander points and no player point.
    HuntScene s = build({5, 2, 0});
    Vec3 before = s.player->position();
    frames(1);
    EXPECT_EQ(named("Stag").size(), 5u);     // the points that exist get their animal
    EXPECT_EQ(named("Cow").size(), 2u);      // cows at 0 and 1; goats at 2 and 3 lack points
    EXPECT_EQ(s.player->position(), before); // no player point: the player stays
    EXPECT_TRUE(s.crow->activeSelf());
    auto mentions = [&](const char* what) {
        for (const auto& e : errors)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    // The reported index is the first one past the end: five points fill 0 to 4, so 5 is the first
    // one lacking.
    EXPECT_TRUE(mentions("SpawnPoints[5]"));
    EXPECT_TRUE(mentions("OtherAnimalSpawnPoint[2]"));
    EXPECT_TRUE(mentions("PlayerSpawnpoint"));
}

TEST_F(HuntTest, ScreenViewGoesOutWhenTheAnalyticsObjectExists) {
    testing::CaptureServer server;
    ServiceSettings settings;
    settings.analyticsEndpoint = server.endpoint();
    world->addService(std::make_unique<ServicesConfig>(settings));
    world->addService(std::make_unique<WebRequests>());
    registerGoogleAnalytics();

    // Without the analytics object nothing is sent.
    statics.menu.LevelNumber = 3;
    store().setText("Animal", "Bear");
    build();
    frames(1);

    world->createObject("Analytics")->add<GoogleAnalytics>();
    build();
    frames(1);
    store().setText("Animal", "");
    build();
    frames(1);
    // Requests are delivered in the background, so the test waits for two and then requires
    // exactly two; one sent by the first hunt, before the analytics object existed, would upset
    // the count or the order.
    ASSERT_TRUE(server.waitForCount(2));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].target.find("LevelNo3ofBear"), std::string::npos) << requests[0].target;
    // With an empty animal the screen name ends right after "of", and the ampersand starts the
    // next query parameter.
    EXPECT_NE(requests[1].target.find("LevelNo3of&"), std::string::npos) << requests[1].target;
    world->quit();
    // The instance is static, so it is cleared to keep this test's object from reaching later
    // ones.
    GoogleAnalytics::instance.reset();
}

} // namespace
} // namespace hunt::test
