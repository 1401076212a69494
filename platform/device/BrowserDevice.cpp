/*
 * Carries device requests to the web page through small JavaScript functions. A ping takes several
 * steps: ping() files the callback under a new id and starts a fetch, the exported
 * tiltaro_ping_finished() passes the result to the current device, and poll() later runs the
 * callback. The page knows no device object, so results go to the one constructed last.
 */
#include "platform/device/BrowserDevice.h"

#include <emscripten.h>

namespace tiltaro {

namespace {

BrowserDevice* g_current = nullptr;

// clang-format off
EM_JS(int, page_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, page_open, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_JS(void, page_reload, (), { window.location.reload(); });

EM_JS(void, page_closed, (), {
    if (Module.tiltaroPage) Module.tiltaroPage.showClosed();
});

// A HEAD request for the page itself, never from a cache.
EM_JS(void, page_probe, (uint32_t id), {
    const began = performance.now();
    fetch(window.location.pathname, {method: "HEAD", cache: "no-store"})
        .then((r) => Module._tiltaro_ping_finished(id, r.ok ? Math.round(performance.now() - began) : -1))
        .catch(() => Module._tiltaro_ping_finished(id, -1));
});
// clang-format on

}  // namespace

BrowserDevice::BrowserDevice(Log& log) : log_(log) { g_current = this; }

BrowserDevice::~BrowserDevice() {
    // A device destroyed after a newer one was made must not unregister the newer one.
    if (g_current == this) g_current = nullptr;
}

BrowserDevice* BrowserDevice::current() { return g_current; }

void BrowserDevice::quit() {
    if (quit_) return;
    quit_ = true;
    page_closed();
}

void BrowserDevice::openUrl(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) {
        page_open(url.c_str());
    } else if (url.rfind("market://", 0) == 0) {
        // The store page of the browser build is the site itself: a reload brings the newest one.
        log_.info("device: the store page is this site; reloading it");
        page_reload();
    } else {
        log_.error("device: cannot open \"" + url + "\" in a browser");
    }
}

// True means the browser sees a network connection, not that a server answers.
bool BrowserDevice::networkReachable() const { return page_online() != 0; }

// The address is ignored; the time measured is always that of the page's own server.
void BrowserDevice::ping(const std::string&, std::function<void(std::optional<int>)> done) {
    const uint32_t id = nextPing_++;
    waiting_[id] = std::move(done);
    page_probe(id);
}

void BrowserDevice::pingFinished(uint32_t id, int millis) { finished_.push_back({id, millis}); }

void BrowserDevice::poll() {
    // Taking the list first lets a callback cause new results without disturbing this loop; they
    // wait for the next poll.
    auto finished = std::move(finished_);
    finished_.clear();
    for (auto [id, millis] : finished) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;
        auto done = std::move(it->second);
        // The entry is gone before its callback runs, so the callback may start another ping.
        waiting_.erase(it);
        // A failed probe arrives as -1 and becomes nullopt, while 0 ms is a valid answer.
        if (done) done(millis >= 0 ? std::optional<int>(millis) : std::nullopt);
    }
}

}  // namespace tiltaro

extern "C" EMSCRIPTEN_KEEPALIVE void tiltaro_ping_finished(uint32_t id, int millis) {
    // A fetch can finish after the device is gone; its result is then dropped.
    if (auto* device = tiltaro::BrowserDevice::current()) device->pingFinished(id, millis);
}
