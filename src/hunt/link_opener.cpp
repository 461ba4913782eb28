/*
 * Keeps one handler and the last requested link for the whole process; open records every request
 * before deciding whether to pass it on.
 */
#include "hunt/link_opener.h"

namespace hunt {
namespace {

// A static inside a function is built on first use, so start-up order does not matter.
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
std::string& last() {
    static std::string s;
    return s;
}

} // namespace

bool LinkOpener::opensAnything(std::string_view link) {
    return link.starts_with("http://") || link.starts_with("https://");
}

void LinkOpener::open(std::string_view link) {
    last() = std::string(link);
    if (opensAnything(link) && handler()) handler()(last());
}

void LinkOpener::setHandler(std::function<void(const std::string&)> h) {
    handler() = std::move(h);
}

const std::string& LinkOpener::lastRequest() {
    return last();
}

void LinkOpener::reset() {
    handler() = nullptr;
    last().clear();
}

} // namespace hunt
