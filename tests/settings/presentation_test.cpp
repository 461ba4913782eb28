/*
 * Runs small scene components in a live world and checks what they do to other objects. Time
 * passes only through world->step, and taps and contacts are sent by hand, so each test decides
 * exactly when something happens. Components that read their fields on starting are added to an
 * inactive object, filled in, and only then activated.
 */
#include "settings/presentation.h"

#include "platform/physics/physics.h"
#include "platform/ui/widgets.h"
#include "settings_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class PresentationTest : public SettingsWorld {
protected:
    void SetUp() override {
        // The base must run first, because it makes the folder and the save path that start()
        // opens.
        SettingsWorld::SetUp();
        start();
    }
};

TEST_F(PresentationTest, TextTyperAppendsOneLetterPerPauseOfGameTime) {
    Text* text = world->createObject("Line")->add<Text>();
    text->text = ">";
    SceneObject* o = world->createObject("Typer");
    o->setActive(false);
    TextTyper* typer = o->add<TextTyper>();
    typer->message = "abc";
    typer->textComp = text;
    o->setActive(true);
    world->step(0.01f); // first frame: the routine starts and writes the first letter
    EXPECT_EQ(text->text, ">a");
    typer->message = "zzz"; // the letters were taken when the routine started
    world->step(0.5f);
    EXPECT_EQ(text->text, ">ab");
    world->setTimeScale(0);
    // Five seconds at time scale 0 add no game time, so after the scale returns to 1 the next
    // letter still needs its own step.
    world->step(5.f);
    EXPECT_EQ(text->text, ">ab") << "paused game time types nothing";
    world->setTimeScale(1);
    world->step(0.5f);
    EXPECT_EQ(text->text, ">abc");
    world->step(5.f);
    EXPECT_EQ(text->text, ">abc");
}

TEST_F(PresentationTest, TextTyperTypesWholeCharactersNotBytes) {
    Text* text = world->createObject("Line")->add<Text>();
    SceneObject* o = world->createObject("Typer");
    o->setActive(false);
    TextTyper* typer = o->add<TextTyper>();
    // The first two characters take three bytes each in UTF-8, so the message is 7 bytes long but
    // must be typed in 3 steps. Cutting by bytes would show broken text in between.
    typer->message = "爆头a";
    typer->textComp = text;
    o->setActive(true);
    world->step(0.01f);
    EXPECT_EQ(text->text, "爆");
    world->step(0.5f);
    EXPECT_EQ(text->text, "爆头");
    world->step(0.5f);
    EXPECT_EQ(text->text, "爆头a");
}

TEST_F(PresentationTest, VisibleBgTogglesTheWholeTreeOnEachTap) {
    SceneObject* bg = world->createObject("BG");
    SceneObject* child = world->createObject("Inner");
    child->setParent(bg);
    SceneObject* button = world->createObject("Toggle");
    auto* toggle = button->add<BL_VisibleBG>();
    toggle->BG = bg;
    world->sendTap(*button);
    EXPECT_FALSE(bg->activeSelf());
    // Asks for the child's own flag, so switching off the parent alone would not pass.
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(toggle->myCheck);
    world->sendTap(*button);
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_TRUE(toggle->myCheck);
}

TEST_F(PresentationTest, DeadTimeRemovesItsObjectAfterGameTime) {
    SceneObject* o = world->createObject("Spark");
    o->setActive(false);
    o->add<BL_DeadTime>()->deadTime = 1.0f;
    o->setActive(true);
    // The Ref turns false once the object is destroyed, whereas the raw pointer would dangle. The
    // steps add up to 0.6 and then 1.2 seconds, either side of the 1.0 limit.
    Ref<SceneObject> ref(o);
    world->step(0.6f);
    EXPECT_TRUE(ref);
    world->step(0.6f);
    EXPECT_FALSE(ref);
}

TEST_F(PresentationTest, EdgeTriggerEnablesItsColliderForGood) {
    SceneObject* edge = world->createObject("Edge");
    BoxCollider* climb = world->createObject("Climb")->add<BoxCollider>();
    climb->setEnabled(false);
    edge->add<EdgeClimbTriggerActivate>()->triggerToActivate = climb;
    Contact c{};
    world->sendContact(*edge, c, true);
    EXPECT_TRUE(climb->enabled());
    // The second call passes false where the first passed true, and the collider must stay
    // enabled.
    world->sendContact(*edge, c, false);
    EXPECT_TRUE(climb->enabled());
}

} // namespace
} // namespace hunt::test
