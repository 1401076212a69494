// The device of a desktop window: screen size from the window, URLs opened by the system,
// reachability from the network interfaces, and echo probes run on a worker thread and
// delivered in poll() on the frame loop.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/device/Device.h"
#include "platform/engine/Log.h"

struct SDL_Window;

namespace tiltaro {

class DesktopDevice : public IDevice {
public:
    explicit DesktopDevice(Log& log);
    ~DesktopDevice() override;

    // The window that is the screen; null detaches it (the last size is kept).
    void attachWindow(SDL_Window* window);

    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void openUrl(const std::string& url) override;
    void setTargetFrameRate(int fps) override;
    int targetFrameRate() const override { return fps_; }
    void setResolution(int width, int height, bool fullscreen) override;
    int screenWidth() const override;
    int screenHeight() const override;
    PlatformKind platform() const override { return PlatformKind::Desktop; }
    bool networkReachable() const override;
    void ping(const std::string& ipv4, std::function<void(std::optional<int>)> done) override;
    void poll() override;
    std::string preferredRegion() const override;
    bool copyText(const std::string& text) override;
    // A desktop has no share sheet: a new mail with the text.
    bool shareText(const std::string& text, const std::string& subject) override;

    int pendingPings() const { return static_cast<int>(waiting_.size()); }

private:
    struct Results;

    Log& log_;
    SDL_Window* window_ = nullptr;
    bool quit_ = false;
    int fps_ = 60;
    int lastWidth_ = 450;
    int lastHeight_ = 800;
    uint64_t nextPing_ = 1;
    std::map<uint64_t, std::function<void(std::optional<int>)>> waiting_;
    std::shared_ptr<Results> results_;
};

}  // namespace tiltaro
