/*
 * Keeps one handler and the last link asked for in each world's session. Every request is
 * recorded, but it reaches the handler only if it passes the prefix test.
 */
#include "hunt/link_opener.h"

#include "platform/engine/world.h"

namespace hunt {
namespace {

struct Links {
    std::function<void(const std::string&)> handler;
    std::string last;
};

} // namespace

bool LinkOpener::opensAnything(std::string_view link) {
    return link.starts_with("http://") || link.starts_with("https://");
}

void LinkOpener::open(platform::World& world, std::string_view link) {
    Links& links = world.session<Links>();
    // Stored before the test, so lastRequest also reports links that opened nothing.
    links.last = std::string(link);
    if (opensAnything(link) && links.handler) links.handler(links.last);
}

void LinkOpener::setHandler(platform::World& world, std::function<void(const std::string&)> h) {
    world.session<Links>().handler = std::move(h);
}

const std::string& LinkOpener::lastRequest(platform::World& world) {
    return world.session<Links>().last;
}

} // namespace hunt
