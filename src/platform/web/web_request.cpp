#include "platform/web/web_request.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Lets a shutdown end a transfer that a silent server would otherwise hold open.
int abortWhenStopping(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

WebRequests::WebRequests(WebRequestOptions options) : options_(std::move(options)) {
    useDefaultReport();
    initCurlOnce();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

WebRequests::~WebRequests() {
    uint64_t unreported;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        stopFlag_ = true;
        queue_.clear();
        unreported = unreported_;
    }
    wake_.notify_all();
    // A transfer in flight waits in curl's poll: woken, it sees the stop at once, so quitting
    // never waits for a server that does not answer.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    reportLeftoverDrops(unreported);
}

bool WebRequests::get(std::string url) {
    std::string why;
    {
        std::lock_guard lock(mutex_);
        if (url.empty()) {
            why = "web request dropped: empty address";
        } else if (stopping_) {
            why = "web request dropped: the requester is shutting down";
        } else if (queue_.size() >= options_.maxPending) {
            why = noteDrop(queue_.size());
            if (why.empty()) return false;
        } else {
            queue_.push_back(withScheme(url));
        }
    }
    if (!why.empty()) {
        // The address itself is not repeated: it may carry identifiers.
        options_.report(why);
        return false;
    }
    wake_.notify_one();
    return true;
}

uint64_t WebRequests::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
uint64_t WebRequests::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}
size_t WebRequests::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void WebRequests::run() {
    for (;;) {
        std::string url;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            url = std::move(queue_.front());
            queue_.pop_front();
        }
        perform(url);
        std::lock_guard lock(mutex_);
        ++finished_;
    }
}

void WebRequests::perform(const std::string& url) {
    CURL* curl = curl_easy_init();
    if (!curl) return;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // One connection per request, closed with it, as before the multi handle: its cache would
    // otherwise hold connections open for the life of the game.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options_.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(options_.totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopFlag_);
    // The outcome is deliberately not looked at: a screen view that does not arrive is lost.
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi) {
        curl_easy_perform(curl);
    } else if (curl_multi_add_handle(multi, curl) == CURLM_OK) {
        int running = 1;
        while (running && !stopFlag_.load()) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            if (running && curl_multi_poll(multi, nullptr, 0, 100, nullptr) != CURLM_OK) break;
        }
        curl_multi_remove_handle(multi, curl);
    }
    curl_easy_cleanup(curl);
}

} // namespace platform
