/*
 * Renders a set of still pictures of the animals, the guns and, when a world is given, the hunts,
 * and writes them as PNG files. runGallery walks the lists; shootAnimal and shootGun each build a
 * fresh Studio, place the model and camera, step the world to the wanted moment and pass it to the
 * Shooter. The Shooter is shared by the whole gallery and counts what was written and what failed,
 * which decides the exit code. Failed pictures and hunts are counted and passed over, so the rest
 * still get made.
 */
#include "app/window/gallery.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/catalogue.h"

#include "animals/body/body_mesh.h"
#include "animals/body/body_poser.h"
#include "app/window/bench_hunt.h"
#include "app/window/gl_api.h"
#include "app/window/gun_models.h"
#include "app/window/scene_renderer.h"
#include "app/window/screenshot.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip_motion.h"
#include "platform/render/render.h"

namespace hunt::window {
using namespace ::platform;

namespace {

// An animal that walks is given the whole list as its clips, and runGallery takes one picture for
// each entry. Fliers use "Spin" instead.
const char* const kClips[] = {"Walk", "Idle1", "Idle2", "Run", "Attack", "Death"};
constexpr int kWidth = 960, kHeight = 540;
constexpr float kFieldOfView = 35;
constexpr float kDt = 1.f / 60;

// A bare studio: an even backdrop (sky and fog of one colour), a sun from over the camera's
// shoulder, and a camera.
struct Studio {
    // One Studio serves one picture, so no pose or clip time carries over from the picture before.
    World world;
    Camera* camera = nullptr;
    Studio() {
        // Its creatures are posed as in any world with animals.
        creatures::BodyPoser::of(world);
        SceneObject* env = world.createObject("Environment");
        auto* e = env->add<Environment>();
        e->skyColor = e->fogColor =
            Color{kGalleryBackdrop[0], kGalleryBackdrop[1], kGalleryBackdrop[2], 1};
        e->fogDensity = 0;
        e->cloudCover = 0;
        e->ambient = Color{0.42f, 0.42f, 0.46f, 1};
        SceneObject* sun = world.createObject("Sun");
        sun->add<Light>()->intensity = 0.85f;
        // The light travels down and towards negative x and z. The cameras for animals stand on
        // the positive x side, so the sides they see are lit.
        sun->setRotation(lookRotation(glm::normalize(Vec3(-0.4f, -0.8f, -0.45f))));
        SceneObject* cam = world.createObject("Camera");
        camera = cam->add<Camera>();
        camera->fieldOfView = kFieldOfView;
        camera->nearClip = 0.05f;
        camera->farClip = 500;
    }
    // The camera `distance` from `target`, from the direction `from` (towards the camera).
    void aim(Vec3 target, Vec3 from, float distance) {
        // `from` may have any length but zero, as it is normalised here. The camera is moved out
        // along it and then looks back the opposite way.
        Vec3 dir = glm::normalize(from);
        camera->object().setPosition(target + dir * distance);
        camera->object().setRotation(lookRotation(-dir));
    }
};

// Without the last factor, a radius facing the camera at this distance would fill half the field
// of view. The 0.8 moves in closer, since a sphere round the corners of a box has room to spare. A
// radius of 1 gives 1 / 0.315 * 0.8, about 2.54.
float framingDistance(float radius) {
    return radius / std::tan(glm::radians(kFieldOfView) * 0.5f) * 0.8f;
}

struct Shooter {
    SDL_Window* window;
    SceneRenderer& renderer;
    std::filesystem::path dir;
    int written = 0, failed = 0;

    void frame(World& world) { renderer.draw(world, kWidth, kHeight); }
    // The file is written before the swap because the back buffer's contents are undefined after
    // it. A failure is printed and counted, not thrown.
    void shoot(World& world, const std::string& name) {
        renderer.draw(world, kWidth, kHeight);
        std::string file = (dir / (name + ".png")).string();
        std::string why = writeScreenshot(file, kWidth, kHeight);
        SDL_GL_SwapWindow(window);
        if (!why.empty()) {
            std::cerr << "hunt: gallery: " << why << "\n";
            ++failed;
            return;
        }
        ++written;
        std::cout << "hunt: gallery: wrote " << file << std::endl;
    }
};

// One animal, standing still or through a clip to its middle, from the side, three-quarter
// front or (for the clips) three-quarter front a little higher.
void shootAnimal(Shooter& s, const creatures::BodyPlan& plan, const char* clip, const char* view,
                 const std::string& name) {
    Studio studio;
    SceneObject* root = studio.world.createObject(plan.name);
    // A flier is animated on its root, any other animal on a child named "Model", so the root of a
    // walking animal is not itself moved by the clip component.
    SceneObject* model = plan.flies ? root : studio.world.createObject("Model", root);
    auto* anim = model->add<ClipAnimation>();
    anim->clips = plan.flies ? std::vector<std::string>{"Spin"}
                             : std::vector<std::string>(std::begin(kClips), std::end(kClips));
    // Without a clip the animal stands in "Idle1", or spins if it flies.
    anim->defaultClip = clip ? clip : (plan.flies ? "Spin" : "Idle1");
    anim->playAutomatically = true;
    anim->play(anim->defaultClip);
    Vec3 lo, hi;
    creatures::planBounds(plan, lo, hi);
    Vec3 center = (lo + hi) * 0.5f;
    // Half the diagonal of the resting bounds. It does not depend on the clip, so all the pictures
    // of one species are taken from the same distance and their sizes can be compared.
    float radius = glm::length(hi - lo) * 0.5f;
    std::string v = view;
    // Any view name other than the first two gets the higher angle, which is what "clip" relies
    // on.
    Vec3 from = v == "side"            ? Vec3(1, 0.12f, 0)
                : v == "three_quarter" ? Vec3(0.8f, 0.3f, 1)
                                       : Vec3(1, 0.45f, 0.7f);
    // Aims at half the height, because the body sinks towards the ground in this clip.
    if (clip && std::string(clip) == "Death") center.y *= 0.5f;
    studio.aim(center, from, framingDistance(radius));
    // Played up to the middle of the clip (the spin of a flier: its wings mid-beat).
    float until = clip ? clipShape(clip).length * 0.5f : 0.4f;
    // Overrides the clip's middle for fliers, with or without a clip: 0.3 s is about 18 steps of
    // 1/60 s.
    if (plan.flies) until = 0.3f;
    for (float t = 0; t < until; t += kDt) {
        studio.world.step(kDt);
        s.frame(studio.world);
    }
    if (plan.flies) {
        // The spin turns the bird about; face it to the camera again.
        root->setRotation(Quat(1, 0, 0, 0));
    }
    // This step comes after the bird's rotation is set, so the picture shows a world that has been
    // stepped with it.
    studio.world.step(kDt);
    s.shoot(studio.world, name);
}

void shootGun(Shooter& s, const std::string& gun, const char* view) {
    Studio studio;
    // Held before the camera, as the player holds it, turned to show its side (its muzzle to
    // the right) or three-quarter on.
    SceneObject& eye = studio.camera->object();
    eye.setPosition(Vec3(0, 1.5f, 0));
    eye.setRotation(Quat(1, 0, 0, 0));
    SceneObject* hands = studio.world.createObject("Hands", &eye);
    SceneObject* g = studio.world.createObject(gun, hands);
    Vec3 lo, hi;
    gunBounds(gun, lo, hi);
    Vec3 center = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f;
    // The quarter turn about y carries the z axis onto x, so a barrel along z lies across the
    // picture. The other view turns 55 degrees about y first and then tips by 20 about x, as the
    // right-hand factor acts first.
    Quat turn = std::string(view) == "side" ? glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0))
                                            : glm::angleAxis(glm::radians(-20.f), Vec3(1, 0, 0)) *
                                                  glm::angleAxis(glm::radians(55.f), Vec3(0, 1, 0));
    g->setLocalRotation(turn);
    // Subtracting the turned centre puts the middle of the gun, not its origin, on the camera's
    // axis. For a centre of (0, 0.1, 0.3) the side turn gives (0.3, 0.1, 0), so the gun is placed
    // at x -0.3 and y -0.1.
    g->setLocalPosition(Vec3(0, 0, framingDistance(radius) * 1.2f) - turn * center);
    studio.world.step(kDt);
    s.shoot(studio.world, "gun_" + gun + "_" + view);
}

} // namespace

int runGallery(SDL_Window* window, SceneRenderer& renderer, const std::string& dir, World* world) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error, so a second gallery can go into the same place.
    if (ec) {
        std::cerr << "hunt: gallery: cannot make the folder " << dir << ": " << ec.message()
                  << "\n";
        return 2;
    }
    Shooter s{window, renderer, dir};
    auto start = std::chrono::steady_clock::now();
    for (const std::string& species : creatures::speciesNames()) {
        const creatures::BodyPlan* plan = creatures::bodyPlan(species);
        if (!plan) continue;
        auto built = std::chrono::steady_clock::now();
        // Builds every detail level before the first picture, so that the time printed is that of
        // the meshes alone. They are kept for the process, so a species whose meshes were already
        // in use shows almost no time.
        for (int level = 0; level < creatures::kDetailLevels; ++level)
            creatures::speciesMesh(*plan, level);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built)
                .count();
        const creatures::BodyMesh& fine = creatures::speciesMesh(*plan, 0);
        std::cout << "hunt: gallery: " << species << " meshes built in " << ms << " ms ("
                  << fine.vertices.size() << " vertices, " << fine.indices.size() / 3
                  << " triangles at the finest)" << std::endl;
        shootAnimal(s, *plan, nullptr, "side", species + "_side");
        shootAnimal(s, *plan, nullptr, "three_quarter", species + "_three_quarter");
        // A flier ends up with three pictures, any other animal with eight: two standing and one
        // for each of the six clips.
        if (plan->flies) {
            shootAnimal(s, *plan, "Spin", "clip", species + "_Fly");
            continue;
        }
        for (const char* clip : kClips) shootAnimal(s, *plan, clip, "clip", species + "_" + clip);
    }
    for (const std::string& gun : gunNames()) {
        // The plan is dereferenced unchecked, so each name in gunNames must have one.
        const creatures::BodyMesh& fine = creatures::speciesMesh(*gunPlan(gun), 0);
        std::cout << "hunt: gallery: " << gun << " " << fine.vertices.size() << " vertices, "
                  << fine.indices.size() / 3 << " triangles at the finest" << std::endl;
        shootGun(s, gun, "side");
        shootGun(s, gun, "three_quarter");
    }
    // This part plays in the caller's world, not in a Studio: startLevelTen stores an animal and a
    // level there and changes its scene, and neither is put back afterwards.
    if (world) {
        // A hunt in each scene at the window's own size: the world, its light and its ground.
        std::vector<std::string> scenes;
        for (size_t i = 0; i < catalogue::kAnimals.size(); ++i) {
            std::string scene(catalogue::kAnimals[i].huntScene);
            if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) continue;
            // Noted before the hunt is tried, so if it cannot start, a later animal of the same
            // scene is not tried in its place.
            scenes.push_back(scene);
            if (std::string why = HuntBench::startLevelTen(*world, i); !why.empty()) {
                std::cerr << "hunt: gallery: " << why << "\n";
                ++s.failed;
                continue;
            }
            // Forty steps are two thirds of a second of game time, which lets the scene get under
            // way before its picture.
            for (int f = 0; f < 40; ++f) {
                world->step(kDt);
                s.frame(*world);
            }
            s.shoot(*world, "hunt_" + scene);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "hunt: gallery: " << s.written << " pictures in " << dir << " (" << seconds
              << " s)" << std::endl;
    // One failed picture or hunt is enough for exit code 2, even when the others were written.
    return s.failed == 0 ? 0 : 2;
}

} // namespace hunt::window
