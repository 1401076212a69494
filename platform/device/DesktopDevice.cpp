/*
 * Answers device queries through SDL and carries probe results from worker threads back to the
 * frame loop. ping() files the callback in waiting_ under a fresh id, a detached thread puts the
 * id and its result in Results, and poll() matches the two and runs the callback. Only Results is
 * locked, so ping() and poll() must be called from the same thread. Without a window, the size
 * queries return the last stored size and setResolution() does nothing.
 */
#include "platform/device/DesktopDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <arpa/inet.h>

#include "platform/device/NetworkProbe.h"

namespace tiltaro {

namespace {
constexpr int kProbeTimeoutMs = 1500;
}  // namespace

// Filled by probe threads, which may outlive the device; hence shared.
struct DesktopDevice::Results {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, std::optional<int>>> done;
};

DesktopDevice::DesktopDevice(Log& log) : log_(log), results_(std::make_shared<Results>()) {}

DesktopDevice::~DesktopDevice() = default;

// The size is read from the outgoing window before the pointer changes, so that window must still
// exist here: detach first, then destroy it.
void DesktopDevice::attachWindow(SDL_Window* window) {
    if (window_) SDL_GetWindowSize(window_, &lastWidth_, &lastHeight_);
    window_ = window;
}

void DesktopDevice::openUrl(const std::string& url) {
    if (url.empty()) {
        log_.warning("device: no address to open");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        log_.error("device: cannot open " + url + ": " + SDL_GetError());
}

std::string DesktopDevice::preferredRegion() const {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string region;
        // SDL ends the list with an entry whose language is null. The "x_" prefix supplies the
        // separator regionOfLocale() looks for, so country "TR" becomes "x_TR" and yields "TR".
        for (SDL_Locale* l = locales; l->language && region.empty(); ++l)
            if (l->country) region = regionOfLocale(std::string("x_") + l->country);
        SDL_free(locales);
        if (!region.empty()) return region;
    }
    // The first variable that is set and not empty decides, even when it names no region: LC_ALL=C
    // gives an empty result although LANG may hold tr_TR.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return regionOfLocale(value);
    return {};
}

bool DesktopDevice::copyText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    log_.warning(std::string("device: no clipboard: ") + SDL_GetError());
    return false;
}

bool DesktopDevice::shareText(const std::string& text, const std::string& subject) {
    auto encode = [](const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        // Bytes are taken unsigned because isalnum() is undefined for negative values and c >> 4
        // must stay within 0..15. A UTF-8 "é" (C3 A9) becomes %C3%A9.
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    };
    const std::string url = "mailto:?subject=" + encode(subject) + "&body=" + encode(text);
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log_.warning(std::string("device: cannot share: ") + SDL_GetError());
    return false;
}

void DesktopDevice::setTargetFrameRate(int fps) {
    // Zero or negative asks for the platform default.
    fps_ = fps > 0 ? std::min(fps, 1000) : 60;
}

void DesktopDevice::setResolution(int width, int height, bool fullscreen) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

int DesktopDevice::screenWidth() const {
    if (!window_) return lastWidth_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int DesktopDevice::screenHeight() const {
    if (!window_) return lastHeight_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

bool DesktopDevice::networkReachable() const { return anyInterfaceUp(); }

void DesktopDevice::ping(const std::string& ipv4, std::function<void(std::optional<int>)> done) {
    const uint64_t id = nextPing_++;
    waiting_[id] = std::move(done);
    in_addr parsed{};
    if (::inet_pton(AF_INET, ipv4.c_str(), &parsed) != 1) {
        log_.error("device: not an IPv4 address for the probe: \"" + ipv4 + "\"");
        std::lock_guard lock(results_->mutex);
        // A bad address also answers through the queue, so the callback runs in poll() and never
        // inside ping().
        results_->done.emplace_back(id, std::nullopt);
        return;
    }
    // The thread holds its own reference to Results and captures no this, so it can finish after
    // the device is gone.
    std::thread([results = results_, id, ipv4] {
        // Given up before the game's next probe, two seconds on, would replace this one unheard.
        std::optional<int> rtt = echoRoundTrip(ipv4, kProbeTimeoutMs);
        std::lock_guard lock(results->mutex);
        results->done.emplace_back(id, rtt);
    }).detach();
}

void DesktopDevice::poll() {
    std::vector<std::pair<uint64_t, std::optional<int>>> done;
    {
        std::lock_guard lock(results_->mutex);
        // Swapping keeps the lock short and releases it before callbacks run; one that calls
        // ping() with a bad address would otherwise lock the same mutex twice.
        done.swap(results_->done);
    }
    for (auto& [id, rtt] : done) {
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;
        // Moved out and erased first, so the callback may start another probe and change waiting_.
        auto callback = std::move(it->second);
        waiting_.erase(it);
        if (callback) callback(rtt);
    }
}

}  // namespace tiltaro
