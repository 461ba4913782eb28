#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/service.h"
#include "platform/engine/world_loading.h"

namespace platform {

class SceneData;

// Progress of a scene loading in the background.
struct SceneLoad {
    float progress = 0; // 0..1
    bool done = false;  // the new scene is in place
    std::string error;  // non-empty when the load failed (the old scene stays)
};

struct WorldConfig {
    std::filesystem::path sceneDir; // holds scenes.json, the scene files and templates/
    uint64_t seed = 1;
};

// The running game: objects, the frame loop, time, routines, scenes, spawning and services.
class World final : private WorldLoading {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects -----------------------------------------------------------------------------
    // A new live object, active, at the root or beneath `parent`; beneath a template's object
    // it becomes part of the template instead.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the end of this frame (the next frame's end when called between frames),
    // or `delay` seconds of game time later. From the call on no further moment of its
    // components runs and lookups no longer find it.
    void destroy(SceneObject* object, float delay = 0);
    void destroy(Component* component);
    // Copies a template or a live object with its whole tree and every field; references
    // inside the copied tree point into the copy.
    SceneObject* spawn(const SceneObject& source, std::optional<Vec3> position = std::nullopt,
                       std::optional<Quat> rotation = std::nullopt, SceneObject* parent = nullptr);
    void keepAcrossLoads(SceneObject* object);

    // ---- lookups (live, not dying) -------------------------------------------------------------
    SceneObject* find(std::string_view name) const;       // active objects only
    SceneObject* findWithTag(std::string_view tag) const; // active objects only
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findPath(std::string_view path) const; // "/a/b/c", inactive ones included
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Live components of a type, in creation order: those of types derived from it included,
    // disabled ones and those on inactive objects too, templates' never; a destroyed one until
    // its object goes at the frame's end. From the first time a type is asked for, the world
    // keeps its list as components join and leave, so asking is a copy of that list.
    template <class T> std::vector<T*> components() const {
        const std::vector<Component*>& list = liveList(componentTypeOf<T>);
        std::vector<T*> out;
        out.reserve(list.size());
        for (Component* c : list) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T> T* first() const {
        const std::vector<Component*>& list = liveList(componentTypeOf<T>);
        return list.empty() ? nullptr : static_cast<T*>(list.front());
    }
    // The same by reflected type (the script driver, or a module that only knows the name).
    std::vector<Component*> components(const TypeInfo& type) const { return liveList(&type); }

    // ---- time --------------------------------------------------------------------------------
    float deltaTime() const { return dt_; }
    float unscaledDeltaTime() const { return realDt_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    double time() const { return time_; } // game time since start
    double realTime() const { return realTime_; }
    uint64_t frameCount() const { return frame_; }
    Random& random() { return random_; }

    // ---- frame -------------------------------------------------------------------------------
    void step(float realDt);
    // Runs every quit moment, then the services' quit hooks (the store closes). Idempotent.
    void quit();
    bool quitting() const { return quit_; }

    // ---- routines and delayed calls -----------------------------------------------------------
    void startRoutine(Component& owner, Routine routine);
    void callLater(Component& owner, std::string op, float seconds);
    void callLater(Component& owner, std::function<void(Component&)> call, float seconds);
    size_t pendingRoutines() const;

    // ---- scenes ------------------------------------------------------------------------------
    void setSceneList(std::vector<std::string> names);
    const std::vector<std::string>& sceneList() const { return sceneNames_; }
    int sceneIndex(std::string_view name) const; // -1 when unknown
    // Replaces the scene now (outside a frame); false with a message on failure.
    bool loadSceneNow(std::string_view nameOrIndex, std::string* error = nullptr);
    // Switches at the end of this frame.
    void loadScene(std::string_view name);
    void loadScene(int index);
    // Loads over the following frames (read, then build) and switches at the end of the
    // frame it is ready; the result reports progress.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int index);
    // A switch asked for (at the end of this frame, or a background load) and not yet made.
    bool sceneLoadPending() const { return pendingScene_ >= 0 || !asyncLoads_.empty(); }
    int activeSceneIndex() const { return sceneIndex_; }
    const std::string& activeSceneName() const { return sceneName_; }
    // Builds objects from scene-data text into the running scene (used by tests and tools).
    bool addFromSceneData(const std::string& jsonText, const std::string& fileName,
                          std::string* error);

    // ---- templates ---------------------------------------------------------------------------
    // Loads templates/<name>.json once; nullptr with a message when it cannot.
    SceneObject* templateObject(std::string_view name, std::string* error = nullptr);
    // An empty template root to build one in code (tests, tools).
    SceneObject* createTemplate(std::string name);
    // Every template loaded so far, in no particular order (a scene's references to templates
    // load them while it is built).
    std::vector<SceneObject*> loadedTemplates() const;

    // ---- services ----------------------------------------------------------------------------
    template <class T> T* service() const {
        auto it = serviceIndex_.find(std::type_index(typeid(T)));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The order the services run in at every stage of a frame, declared once by whoever puts
    // the game together: a declared type takes its place whenever it is added, so the order
    // never depends on who asked for a service first. Undeclared types run after the declared
    // ones, in the order they were added.
    void declareServiceOrder(std::vector<std::type_index> order);
    template <class T> T* addService(std::unique_ptr<T> s) {
        T* raw = s.get();
        serviceIndex_[std::type_index(typeid(T))] = raw;
        placeService(std::type_index(typeid(T)), std::move(s));
        return raw;
    }
    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }

    // ---- session state -------------------------------------------------------------------------
    // What a module keeps for this world's run rather than for the process (class-wide fields,
    // hooks, the ad manager's instance): one T per world, made empty on first use, gone with
    // the world. Unlike a service it takes no part in the frame.
    template <class T> T& session() {
        const size_t slot = sessionSlot<T>();
        if (slot >= session_.size()) session_.resize(slot + 1);
        if (!session_[slot]) session_[slot] = std::make_shared<T>();
        return *static_cast<T*>(session_[slot].get());
    }

    // ---- moments dispatched by services --------------------------------------------------------
    void sendContact(SceneObject& object, const Contact& contact, bool begin);
    void sendTap(SceneObject& object);

    const WorldConfig& config() const { return config_; }

    // The watched objects whose world pose changed (they or an ancestor moved or were
    // reparented) or that changed layer since the last call (SceneObject::poseWatch), each
    // once, appended to `into`; the journal starts over.
    void takeJournal(std::vector<PoseNote>& into);

private:
    // ---- what objects, components and the scene-data loader change through ------------------
    friend class SceneObject;
    friend class Component;
    friend WorldLoading& loadingOf(World& world);
    SceneObject* newObject(bool asTemplate) override;
    void attachComponent(SceneObject& o, std::unique_ptr<Component> c,
                         const TypeInfo& type) override;
    SceneObject* copyTree(const SceneObject& source, RemapTable& map, bool asTemplate) override;
    void discardInert(SceneObject* root) override;
    void switchToBuilt(int index, const std::vector<SceneObject*>& newRoots) override;
    void makeLive(SceneObject& root, SceneObject* parent);
    void setActive(SceneObject& o, bool on);
    void setEnabled(Component& c, bool on);
    void reparent(SceneObject& o, SceneObject* parent);
    void refreshActivation(Component& c);

    // The live components of one type (and of the types derived from it), by TypeInfo::index.
    struct LiveList {
        std::vector<Component*> members; // in the order they joined
        bool kept = false;               // asked for once, and kept since
        bool hasDead = false;            // some have left since it was last compacted
        void dropLeavers();
    };
    const std::vector<Component*>& liveList(const TypeInfo* type) const;
    void join(Component& c);  // enters the running scene
    void leave(Component& c); // torn down: no further moment, out of every list
    void compactLists() const;

    struct RoutineSlot {
        Routine::Handle handle;
        Ref<Component> owner;
        SceneObject* ownerObject;
        double wakeAt;
        uint64_t wakeFrame;
    };
    struct DelayedCall {
        Ref<Component> target;
        std::string op;                       // by name (a script's), or
        std::function<void(Component&)> call; // the component's own, typed
        double due;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    struct PendingAsync {
        std::shared_ptr<SceneLoad> status;
        int index;
        std::shared_ptr<struct AsyncJob> job;
    };

    void runStarts();
    void runRoutines();
    void resume(RoutineSlot& slot);
    void runEndOfFrame();
    void destroyObjectsDue();
    void tearDownDestroyed();
    void advanceBackgroundLoad();
    void switchToPendingScene();
    void dropDeadEntries();
    void teardown(SceneObject* o);
    void removeRoot(SceneObject* o);
    std::string scenePath(int index) const;
    int resolveSceneArg(std::string_view nameOrIndex) const;
    void placeService(std::type_index type, std::unique_ptr<Service> service);
    void orderServices();

    // Each session type's place in session_, the same in every world (asked every frame, so an
    // index rather than a look-up by type).
    static size_t nextSessionSlot();
    template <class T> static size_t sessionSlot() {
        static const size_t slot = nextSessionSlot();
        return slot;
    }

    WorldConfig config_;
    // First of the members so that it goes last: state in it may hold handles to objects.
    std::vector<std::shared_ptr<void>> session_;
    std::vector<PoseNote> journal_; // outlives the objects, which null their entries
    uint32_t journalRound_ = 1;
    std::vector<SceneObject*> markStack_; // SceneObject::markStale's, kept for its storage
    std::vector<std::unique_ptr<SceneObject>> objects_; // every live and inert object
    std::unordered_map<SceneObject*, size_t> objectSlot_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> all_;      // live components in creation order (nulls compacted)
    std::vector<Component*> updaters_; // live components with a frame step
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> startQueue_;
    std::vector<RoutineSlot> routines_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::unordered_map<std::string, SceneObject*> templates_;
    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> serviceIndex_;
    std::vector<std::type_index> serviceTypes_; // each service's as added, beside services_
    std::vector<std::type_index> serviceOrder_; // declared
    bool servicesUnordered_ = false;            // one came during a frame: put in place at its end
    std::vector<std::string> sceneNames_;
    std::vector<PendingAsync> asyncLoads_;
    int pendingScene_ = -1;
    int sceneIndex_ = -1;
    std::string sceneName_;
    float dt_ = 0, realDt_ = 0, timeScale_ = 1;
    double time_ = 0, realTime_ = 0;
    uint64_t frame_ = 0;
    mutable std::vector<LiveList> lists_;
    bool inFrame_ = false;
    bool quit_ = false;
    bool compactNeeded_ = false;
    Random random_;
};

} // namespace platform
