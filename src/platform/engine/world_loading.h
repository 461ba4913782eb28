#pragma once
// What the scene-data loader does to a world beyond its public API: it builds objects inert
// (outside the running scene), then either puts them in place as a whole or drops them. World
// implements this privately; only the loader reaches it, through loadingOf(world).
#include <memory>
#include <vector>

namespace platform {

class Component;
class SceneObject;
class World;
struct RemapTable;
struct TypeInfo;

class WorldLoading {
public:
    // A new inert object, or a new template's.
    virtual SceneObject* newObject(bool asTemplate) = 0;
    virtual void attachComponent(SceneObject& o, std::unique_ptr<Component> c,
                                 const TypeInfo& type) = 0;
    // An inert copy of a tree; references inside the tree point into the copy.
    virtual SceneObject* copyTree(const SceneObject& source, RemapTable& map, bool asTemplate) = 0;
    // Drops an inert tree without any of its moments.
    virtual void discardInert(SceneObject* root) = 0;
    // Replaces the current scene (survivors stay) by already built inert roots.
    virtual void switchToBuilt(int index, const std::vector<SceneObject*>& newRoots) = 0;

protected:
    ~WorldLoading() = default;
};

WorldLoading& loadingOf(World& world);

} // namespace platform
