#pragma once
// Named assets (sound clips, pictures) that scene data refers to by name. The table is one for
// the process, not a world's: each entry is immutable once made (made from its name or a file,
// the same for every world) and every look goes through the lock, so worlds and the sound
// prefetch share it safely.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

template <class T> class Assets {
public:
    static void add(const std::string& name, std::shared_ptr<const T> asset) {
        std::lock_guard lock(mutex());
        table()[name] = std::move(asset);
    }
    static std::shared_ptr<const T> find(const std::string& name) {
        Maker make;
        {
            std::lock_guard lock(mutex());
            auto it = table().find(name);
            if (it != table().end()) return it->second;
            make = maker();
        }
        if (!make) return nullptr;
        // Made outside the lock (making may take a while); the first one made is kept.
        std::shared_ptr<const T> made = make(name);
        if (!made) return nullptr;
        std::lock_guard lock(mutex());
        return table().emplace(name, std::move(made)).first->second;
    }
    // Assets made on demand (sounds synthesised from their names): a name missing from the
    // table is handed to the maker, and what it makes is kept under that name. A maker that
    // returns null leaves the name unknown.
    using Maker = std::function<std::shared_ptr<const T>(const std::string&)>;
    static void setMaker(Maker make) {
        std::lock_guard lock(mutex());
        maker() = std::move(make);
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
    static Maker& maker() {
        static Maker m;
        return m;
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

} // namespace platform
