#include "settings/camera_move.h"

#include "platform/input/input.h"
#include "settings_fixture.h"

namespace hunt::test {
using namespace ::platform;
namespace {

class CameraMoveTest : public SettingsWorld {
protected:
    void SetUp() override {
        SettingsWorld::SetUp();
        build();
    }
    void build() {
        start();
        target = world->createObject("Model");
        target->setPosition(Vec3(3, 1, -2));
        SceneObject* cam = world->createObject("MenuCamera");
        cam->setPosition(Vec3(40, 40, 40)); // replaced by the first orbit step
        orbit = cam->add<CameraMove>();
        orbit->target = target;
    }
    void frame(float mx = 0, float my = 0, float wheel = 0) {
        Input& in = Input::of(*world);
        in.setAxis("Mouse X", mx);
        in.setAxis("Mouse Y", my);
        in.setAxis("Mouse ScrollWheel", wheel);
        world->step(1.f / 60);
    }
    Vec3 camPos() const { return orbit->object().position(); }
    SceneObject* target = nullptr;
    CameraMove* orbit = nullptr;
};

TEST_F(CameraMoveTest, WithoutInputStandsTenBehindAndAQuarterAbove) {
    frame();
    EXPECT_FLOAT_EQ(orbit->orbitX, 0);
    EXPECT_FLOAT_EQ(orbit->orbitY, 0);
    EXPECT_FLOAT_EQ(orbit->orbitDistance, 10);
    Vec3 p = camPos();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 1.25f, 1e-4);
    EXPECT_NEAR(p.z, -12, 1e-4);
}

TEST_F(CameraMoveTest, PitchAndDistanceAreClampedAndTheRecordKeepsTheClamp) {
    struct Case {
        float my, wheel, pitch, distance;
    } cases[] = {
        {-1000, 0, 80, 10}, // dragging down raises the pitch to its top
        {1000, 0, -20, 10}, // dragging up lowers it to its bottom
        {0, 100, 0, 5},     // zooming in stops at the nearest distance
        {0, -100, 0, 50},   // zooming out at the farthest
    };
    for (const Case& c : cases) {
        build();
        frame(0, c.my, c.wheel);
        EXPECT_FLOAT_EQ(orbit->orbitY, c.pitch) << c.my;
        EXPECT_FLOAT_EQ(orbit->orbitSettings.distance, c.distance) << c.wheel;
        EXPECT_FLOAT_EQ(orbit->orbitDistance, c.distance);
        // Looking at the target from the clamped pose.
        Vec3 toTarget = glm::normalize(target->position() +
                                       orbit->object().rotation() * Vec3(0, 0.25f, 0) - camPos());
        EXPECT_NEAR(glm::dot(toTarget, orbit->object().forward()), 1, 1e-3);
    }
}

TEST_F(CameraMoveTest, YawIsNeverWrapped) {
    for (int i = 0; i < 10; ++i) frame(10); // 50 degrees a frame
    EXPECT_FLOAT_EQ(orbit->orbitX, 500);
}

TEST_F(CameraMoveTest, DistanceDampingIsAFractionPerFrameWhateverTheFrameTime) {
    orbit->orbitSettings.distanceDamping = 0.1f;
    frame();
    EXPECT_NEAR(orbit->orbitDistance, 1.0f, 1e-5); // a tenth of 10
    Input::of(*world).setAxis("Mouse X", 0);
    world->step(0.5f); // a long frame closes the same share
    EXPECT_NEAR(orbit->orbitDistance, 1.9f, 1e-5);
}

TEST_F(CameraMoveTest, AnEmptyTargetLeavesTheCameraWhereItIs) {
    orbit->target = nullptr;
    frame(5, 5, 5);
    EXPECT_EQ(camPos(), Vec3(40, 40, 40));
    EXPECT_FLOAT_EQ(orbit->orbitX, 0);
    EXPECT_FLOAT_EQ(orbit->orbitSettings.distance, 10);
}

} // namespace
} // namespace hunt::test
