#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/lifetime.h"
#include "platform/engine/reflect.h"

namespace platform {

class SceneObject;
class World;
class Routine;

// What a component learns about a physics contact: the collider components involved.
struct Contact {
    Component* self = nullptr;  // the collider on this component's object
    Component* other = nullptr; // the collider it touched
    SceneObject* otherObject = nullptr;
};

// A piece of behaviour or data attached to a scene object. The world calls its moments:
//   onCreate       when its object is created, or first becomes active
//   onEnable       each time it becomes enabled and active; onDisable the reverse
//   onStart        once, at the start of the first frame it is enabled and active
//   onUpdate       every frame; onLateUpdate after all frame updates
//   onContactBegin / onContactEnd, onTap, onQuit, onDestroy
class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    World& world() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& typeName() const { return type_->name; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool activeAndEnabled() const;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTap() {}
    virtual void onQuit() {}
    virtual void onDestroy() {}

    // Waiting routines owned by this component's object.
    void startRoutine(Routine routine);
    // Starts a reflected routine by name; false when the type has none of that name.
    bool startRoutine(std::string_view name);
    // Calls a reflected operation by name after `seconds` of game time.
    void callLater(std::string_view op, float seconds);
    // Calls one of this component's own operations after `seconds` of game time (not at all if
    // the component is gone by then).
    template <class T> void callLater(void (T::*op)(), float seconds) {
        callLaterTyped([op](Component& c) { (static_cast<T&>(c).*op)(); }, seconds);
    }

private:
    void callLaterTyped(std::function<void(Component&)> call, float seconds);
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledFired_ = false; // onEnable ran and onDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool dying_ = false; // its object is being destroyed; kept here so the frame loop stays local
};

// The registered type of a component class, kept at hand for the world's lookups; null until
// the class is registered.
template <class T> inline const TypeInfo* componentTypeOf = nullptr;

template <class T> TypeBuilder<T> reflectComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = TypeRegistry::instance().add(std::move(name), std::type_index(typeid(T)));
    componentTypeOf<T> = &info;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info.hasUpdate = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>;
    return TypeBuilder<T>(info);
}

} // namespace platform
