/*
 * Builds small scenes in a fresh World, from inline JSON or by hand, and checks what a renderer
 * would be handed for them: the chosen camera, matrices, shapes, water, atmosphere, effects and
 * screen feedback. The fixture registers the component types and installs the module before a test
 * makes its first object. A test then changes objects or steps the world and asks again, since the
 * queries answer for the world as it stands at the call. Time passes only through world.step, so
 * decay and lifetimes can be worked out exactly from the steps taken.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/effect.h"
#include "platform/render/module.h"
#include "platform/render/render.h"
#include "platform/render/screen_feedback.h"

namespace hunt {
using namespace ::platform;
namespace {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene data names its components by text such as "Camera" or "Water", so the types are
        // registered before any build() has to look them up.
        render_module::registerTypes();
        render_module::install(world);
    }
    // Takes objects without the enclosing brackets, separated by commas, and wraps them in the
    // "objects" array. ASSERT_TRUE needs a function returning void, which is why the helper hands
    // nothing back.
    void build(const std::string& objects) {
        std::string err;
        ASSERT_TRUE(world.addFromSceneData(R"({"objects": [)" + objects + "]}", "r.json", &err))
            << err;
    }
    // The path must name an existing object, because the result is dereferenced unchecked. A root
    // object is written with a leading slash, as in "/Death".
    SceneObject& at(const char* path) { return *world.findPath(path); }
    World world;
};

TEST_F(RenderTest, TheWindowShowsTheDeepestEnabledCameraOnAnActiveObject) {
    build(R"({"name": "Menu", "components": [{"type": "Camera", "fields": {"depth": 0}}]},
             {"name": "Eye", "tag": "MainCamera",
              "components": [{"type": "Camera", "fields": {"depth": 1}}]},
             {"name": "Death", "components": [{"type": "Camera", "fields": {"depth": 5}}]},
             {"name": "Twin", "components": [{"type": "Camera", "fields": {"depth": 1}}]})");
    // Asks afresh at each call, so every check sees the change made just before it. "none" stands
    // for a null camera.
    auto name = [&] {
        Camera* c = Camera::current(world);
        return c ? c->object().name() : std::string("none");
    };
    EXPECT_EQ(name(), "Death");
    at("/Death").get<Camera>()->setEnabled(false); // a disabled camera does not count
    EXPECT_EQ(name(), "Eye");                      // the first created among equal depths
    at("/Eye").setActive(false);                   // nor one on an inactive object
    EXPECT_EQ(name(), "Twin");
    at("/Twin").setActive(false);
    EXPECT_EQ(name(), "Menu");
    at("/Menu").get<Camera>()->setEnabled(false);
    EXPECT_EQ(name(), "none");
    // Menu is disabled and Eye and Twin are inactive, so Death is now the only candidate.
    at("/Death").get<Camera>()->setEnabled(true);
    EXPECT_EQ(name(), "Death");
    // The collected scene has to agree with Camera::current.
    EXPECT_EQ(collectScene(world).camera, at("/Death").get<Camera>());
}

TEST_F(RenderTest, CameraMatricesLookAlongTheObjectsForwardAxis) {
    auto* o = world.createObject("cam");
    auto* cam = o->add<Camera>();
    o->setPosition({10, 2, 0});
    o->setRotation(eulerDegrees({0, 90, 0})); // turned to face +x
    const Vec3 forward = o->forward(), right = o->right(), up = o->up();
    const Mat4 view = cam->viewMatrix();
    auto toView = [&](Vec3 p) { return Vec3(view * glm::vec4(p, 1)); };
    // View space looks down -z, so a point 5 units ahead must land at z = -5. Right and up are
    // checked separately below, because a mirrored view would pass this check too.
    const Vec3 ahead = toView(o->position() + forward * 5.f);
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_NEAR(ahead.z, -5, 1e-4);
    EXPECT_NEAR(toView(o->position() + right).x, 1, 1e-4); // right stays right on screen
    EXPECT_NEAR(toView(o->position() + up).y, 1, 1e-4);

    // A point ahead and to the right lands right of the screen centre, within the frustum.
    const glm::vec4 clip = cam->viewProjection(16.f / 9.f) *
                           glm::vec4(o->position() + forward * 10.f + right * 2.f, 1);
    // Dividing by w turns clip space into the -1..1 cube. With the default 60 degrees, x is (2 /
    // 10) / (tan 30° * 16 / 9), about 0.19: right of the centre but well inside.
    const Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_GT(ndc.x, 0);
    EXPECT_LT(ndc.x, 1);
    EXPECT_NEAR(ndc.y, 0, 1e-4);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
    // The vertical field of view: the top edge at 30 degrees for the default 60.
    const glm::vec4 top = cam->viewProjection(1) *
                          glm::vec4(o->position() + forward + up * std::tan(glm::radians(30.f)), 1);
    // At one unit ahead the point is tan 30°, about 0.577, up. The projection scales y by 1 / tan
    // 30°, about 1.732, which gives exactly the top edge, 1.
    EXPECT_NEAR(top.y / top.w, 1, 1e-4);
}

TEST_F(RenderTest, ShapesCarryTheirWorldMatrixAndOnlyShownOnesAreDrawn) {
    build(R"({"name": "Zebra", "position": [5, 0, 2], "rotation": [0, 90, 0], "scale": [2, 2, 2],
              "children": [{"name": "Body", "position": [0, 1, 0], "components": [
                  {"type": "Renderer", "fields": {"shape": "Capsule", "size": [0.5, 1.5, 0.5],
                                                  "color": [1, 1, 1, 1]}}]},
                  {"name": "Ghost", "components": [{"type": "Renderer",
                      "fields": {"visible": false}}]}]},
             {"name": "Lake", "position": [0, -1, 0],
              "components": [{"type": "Water", "fields": {"size": [40, 0, 20]}}]})");
    SceneView view = collectScene(world);
    // Of the four objects only Body counts: Zebra has no Renderer, Ghost is not visible, and Lake
    // goes into waters instead.
    ASSERT_EQ(view.shapes.size(), 1u);
    const Renderer* body = view.shapes[0].renderer;
    EXPECT_EQ(body->shape, Shape::Capsule);
    // the capsule's top (local y 0.5) sits at body height 1 + 0.75, times the parent's scale
    const Vec3 top = Vec3(view.shapes[0].model * glm::vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(top.x, 5, 1e-4);
    // Half the capsule's height is 0.5 * 1.5 = 0.75, so the top is at 1.75 in the parent's space
    // and at 3.5 after its scale of 2.
    EXPECT_NEAR(top.y, 2 * (1 + 0.75f), 1e-4);
    EXPECT_NEAR(top.z, 2, 1e-4);
    // the capsule's side (local x 0.5) points along the parent's turned x axis (now -z)
    const Vec3 side = Vec3(view.shapes[0].model * glm::vec4(0.5f, 0, 0, 1));
    // 0.5 * 0.5 = 0.25, doubled by the parent's scale, moves the side from z = 2 to 1.5.
    EXPECT_NEAR(side.z, 2 - 2 * 0.25f, 1e-4);

    // Body stays active itself; switching off its parent is enough to hide it.
    at("/Zebra").setActive(false);
    EXPECT_TRUE(collectScene(world).shapes.empty());

    // view is the snapshot taken before Zebra was switched off. Its pointers still hold, as no
    // object has been destroyed.
    ASSERT_EQ(view.waters.size(), 1u);
    const Water* lake = view.waters[0];
    EXPECT_FLOAT_EQ(lake->height(), -1);
    // A size of 40 by 20 around the origin spans x from -20 to 20 and z from -10 to 10. The y of
    // 5, well above the surface, does not matter.
    EXPECT_TRUE(lake->covers({19, 5, -9}));
    EXPECT_FALSE(lake->covers({21, 0, 0}));
    EXPECT_FALSE(lake->covers({0, 0, 11}));
}

TEST_F(RenderTest, AtmosphereComesFromTheSceneOrDefaults) {
    // The world is still empty here, so this reads the fallback values.
    Atmosphere plain = atmosphere(world);
    EXPECT_EQ(plain.skyColor, Atmosphere{}.skyColor);
    build(R"({"name": "Sky", "components": [{"type": "Environment", "fields": {
                "skyColor": [1, 0.5, 0, 1], "fogDensity": 0.02}}]},
             {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light",
                "fields": {"intensity": 0.5}}]})");
    Atmosphere a = atmosphere(world);
    EXPECT_EQ(a.skyColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_FLOAT_EQ(a.fogDensity, 0.02f);
    EXPECT_FLOAT_EQ(a.sunIntensity, 0.5f);
    EXPECT_NEAR(a.sunDirection.y, -1, 1e-4); // pitched 90 degrees: shining straight down
}

TEST_F(RenderTest, EffectsRemoveThemselvesAfterTheirLifetimeOfGameTime) {
    // 0.5 is the lifetime in game seconds and 0.2 the size; the checks below depend on that order.
    SceneObject* flash =
        Effect::spawn(world, "muzzleFlash", {1, 2, 3}, colors::yellow, 0.5f, 0.2f, true);
    // The Ref turns false once the object is destroyed, which a raw pointer cannot show. The
    // effect pointer below is read only while it holds.
    Ref<SceneObject> flashRef(flash);
    EXPECT_EQ(flash->name(), "Effect muzzleFlash");
    EXPECT_TRUE(flash->get<Renderer>()->emissive);
    EXPECT_EQ(flash->get<Renderer>()->size, Vec3(0.2f));
    auto* effect = flash->get<Effect>();

    world.setTimeScale(0); // paused: the effect waits
    // One real second is twice the lifetime, yet at scale 0 no game time passes.
    for (int i = 0; i < 10; ++i) world.step(0.1f);
    EXPECT_TRUE(flashRef);
    EXPECT_FLOAT_EQ(effect->progress(), 0);

    world.setTimeScale(2); // 0.1 s real = 0.2 s game
    world.step(0.1f);
    world.step(0.1f);
    ASSERT_TRUE(flashRef);
    // Two steps make 0.4 s of game time out of 0.5. The third brings it to 0.6, past the end.
    EXPECT_NEAR(effect->progress(), 0.8, 1e-4);
    world.step(0.1f);
    EXPECT_FALSE(flashRef);

    // Scene data effects, and a lifetime of 0: gone after its first frame.
    build(R"({"name": "Blood", "components": [{"type": "Effect", "fields": {
                "kind": "blood", "lifetime": 0}}]})");
    Ref<SceneObject> blood(&at("/Blood"));
    world.step(0.1f);
    EXPECT_FALSE(blood);
}

TEST_F(RenderTest, ScreenFeedbackDecaysAndClearsOnSceneLoad) {
    ScreenFeedback& fb = ScreenFeedback::of(world);
    EXPECT_EQ(&fb, &ScreenFeedback::of(world)); // one per world
    fb.hurt(0.3f);
    fb.hurt(0.8f);
    fb.hurt(0.5f); // a weaker hit does not dim a stronger flash
    EXPECT_FLOAT_EQ(fb.flash(), 0.8f);
    // 0.8 - 0.2 * 1.5 = 0.5. The full second after it would take the flash below zero, where it
    // stops at 0.
    world.step(0.2f); // 1.5 per second
    EXPECT_NEAR(fb.flash(), 0.5f, 1e-5);
    world.step(1);
    EXPECT_FLOAT_EQ(fb.flash(), 0);

    fb.fadeAlpha = 1.4f; // set by the kit; drawn clamped
    EXPECT_FLOAT_EQ(fb.fade(), 1);
    // Everything is set to a visible value first, so that the load has something to clear.
    fb.zoom = fb.crosshair = true;
    fb.hurt(1);
    fb.sceneLoaded(world);
    EXPECT_FLOAT_EQ(fb.flash(), 0);
    EXPECT_FLOAT_EQ(fb.fade(), 0);
    EXPECT_FALSE(fb.zoom);
    EXPECT_FALSE(fb.crosshair);
}

} // namespace
} // namespace hunt
