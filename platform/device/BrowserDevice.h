// The device of a browser page: the canvas is the screen (its size set by the page host), links
// open in a new tab, an update is a reload of the page (the site is the store), reachability is the
// browser's online flag and the probe times a small request to the page's own origin. A quit stops
// the frame loop and leaves a line on the page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Log.h"

namespace tiltaro {

class BrowserDevice : public IDevice {
public:
    explicit BrowserDevice(Log& log);
    ~BrowserDevice() override;

    void quit() override;
    bool quitRequested() const override { return quit_; }
    void openUrl(const std::string& url) override;
    void setTargetFrameRate(int fps) override { fps_ = fps > 0 ? fps : 60; }
    int targetFrameRate() const override { return fps_; }
    // The page decides the canvas size; the game's request is only noted.
    void setResolution(int, int, bool) override {}
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    PlatformKind platform() const override { return PlatformKind::Browser; }
    bool networkReachable() const override;
    // The address is the desktop's echo target; the browser cannot send ICMP, so the round trip
    // of a request to the page's origin stands in for it.
    void ping(const std::string& ipv4, std::function<void(std::optional<int>)> done) override;
    void poll() override;

    // Host side.
    void setScreenSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // From the page: the probe with this id finished (milliseconds, or negative on failure).
    void pingFinished(uint32_t id, int millis);

    static BrowserDevice* current();

private:
    Log& log_;
    bool quit_ = false;
    int fps_ = 60;
    int width_ = 900;
    int height_ = 1600;
    uint32_t nextPing_ = 1;
    std::map<uint32_t, std::function<void(std::optional<int>)>> waiting_;
    std::vector<std::pair<uint32_t, int>> finished_;
};

}  // namespace tiltaro
