#pragma once
// Named assets (sound clips, pictures) that scene data refers to by name.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace hunt {

template <class T> class Assets {
public:
    static void add(const std::string& name, std::shared_ptr<const T> asset) {
        std::lock_guard lock(mutex());
        table()[name] = std::move(asset);
    }
    static std::shared_ptr<const T> find(const std::string& name) {
        std::lock_guard lock(mutex());
        auto it = table().find(name);
        return it == table().end() ? nullptr : it->second;
    }
    static std::map<std::string, std::shared_ptr<const T>> all() {
        std::lock_guard lock(mutex());
        return table();
    }

private:
    static std::map<std::string, std::shared_ptr<const T>>& table() {
        static std::map<std::string, std::shared_ptr<const T>> t;
        return t;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
};

// A field holding a named asset; the name is kept for dumps and copies.
template <class T> struct AssetRef {
    std::string name;
    std::shared_ptr<const T> asset;
    const T* get() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef& o) const { return asset == o.asset; }
};

// The name used for an asset kind in scene data and messages, e.g. "sound clip".
template <class T> struct AssetKind;

} // namespace hunt
