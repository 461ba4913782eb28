// Scenes: the ordered list, loading now, at the end of a frame or in the background, and
// templates.
#include <charconv>

#include "platform/engine/world_internal.h"

namespace platform {

// ---- scenes ----------------------------------------------------------------------------------

void World::setSceneList(std::vector<std::string> names) {
    sceneNames_ = std::move(names);
}

// With duplicate names the first in the list wins.
int World::sceneIndex(std::string_view name) const {
    for (size_t i = 0; i < sceneNames_.size(); ++i)
        if (sceneNames_[i] == name) return int(i);
    return -1;
}

// A name is tried first, then a whole decimal number inside the list. With four scenes and none so
// named, "3" gives 3, while "4", "-1" and "3a" give -1, the last because parsing stops before the
// end of the text.
int World::resolveSceneArg(std::string_view s) const {
    int idx = sceneIndex(s);
    if (idx >= 0) return idx;
    int v = -1;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0 &&
        v < int(sceneNames_.size()))
        return v;
    return -1;
}

// The index must already be in range, since the lookup does not check it.
std::string World::scenePath(int index) const {
    return (config_.sceneDir / (sceneNames_[size_t(index)] + ".json")).string();
}

// Switches at once, without waiting for the end of the frame. Data errors become a false result,
// with the text stored only if the caller passed a place for it.
bool World::loadSceneNow(std::string_view nameOrIndex, std::string* error) {
    int index = resolveSceneArg(nameOrIndex);
    if (index < 0) {
        if (error) *error = "no scene named '" + std::string(nameOrIndex) + "'";
        return false;
    }
    try {
        buildSceneFromDoc(*this, index, readSceneFile(scenePath(index)));
    } catch (const SceneDataError& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

void World::switchToBuilt(int index, const std::vector<SceneObject*>& newRoots) {
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->sceneWillUnload(*this);
    // A copy is walked so that a teardown may change roots_.
    std::vector<SceneObject*> old = roots_;
    for (auto* r : old)
        if (!r->survives_) teardown(r);
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& d) { return !d.target; }),
                        delayedCalls_.end());
    // The index and name are set before the new roots go live, so code run by makeLive already
    // sees the new scene.
    sceneIndex_ = index;
    sceneName_ = sceneNames_[size_t(index)];
    for (auto* r : newRoots) makeLive(*r, nullptr);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->sceneLoaded(*this);
}

// Only notes the request, which runEndOfFrame carries out. A second request in the same frame
// replaces the first.
void World::loadScene(std::string_view name) {
    int index = resolveSceneArg(name);
    if (index < 0) {
        reportError("no scene named '" + std::string(name) + "'");
        return;
    }
    pendingScene_ = index;
}

void World::loadScene(int index) {
    if (index < 0 || index >= int(sceneNames_.size())) {
        reportError("no scene with index " + std::to_string(index));
        return;
    }
    pendingScene_ = index;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    int index = resolveSceneArg(name);
    if (index < 0) {
        auto s = std::make_shared<SceneLoad>();
        // A bad name still returns a status, already done and with its error, so callers need no
        // null check.
        s->done = true;
        s->error = "no scene named '" + std::string(name) + "'";
        reportError(s->error);
        return s;
    }
    return loadSceneAsync(index);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int index) {
    auto status = std::make_shared<SceneLoad>();
    if (index < 0 || index >= int(sceneNames_.size())) {
        status->done = true;
        status->error = "no scene with index " + std::to_string(index);
        reportError(status->error);
        return status;
    }
    // The caller and the queue share the status, which advanceBackgroundLoad updates frame by
    // frame. The file is not read here.
    auto job = std::make_shared<AsyncJob>();
    status->progress = 0.1f;
    asyncLoads_.push_back({status, index, job});
    return status;
}

bool World::addFromSceneData(const std::string& text, const std::string& fileName,
                             std::string* error) {
    std::vector<SceneObject*> roots;
    try {
        // All objects are built before the first one goes live, so an error in the text puts none
        // of them into the running scene.
        roots = buildObjects(*this, parseSceneText(text, fileName), fileName, false);
    } catch (const SceneDataError& e) {
        if (error) *error = e.what();
        return false;
    }
    for (auto* r : roots) makeLive(*r, nullptr);
    return true;
}

std::vector<SceneObject*> World::loadedTemplates() const {
    std::vector<SceneObject*> out;
    for (const auto& [name, t] : templates_)
        if (t) out.push_back(t);
    return out;
}

SceneObject* World::templateObject(std::string_view name, std::string* error) {
    std::string key(name);
    if (auto it = templates_.find(key); it != templates_.end() && it->second) return it->second;
    SceneObject* t = nullptr;
    try {
        t = loadTemplateFile(*this, key);
    } catch (const SceneDataError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    // Stored only after a good load, so a template that failed is read again on the next request.
    templates_[key] = t;
    return t;
}

} // namespace platform
