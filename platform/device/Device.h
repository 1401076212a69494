// App life cycle and device queries: quit, store-page address, frame rate, resolution, platform,
// network reachability and an echo probe. Pause and focus notices reach components through
// AppContext::notifyPause / notifyFocus.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tiltaro {

enum class PlatformKind { Desktop, Android, Browser, Headless };

class IDevice {
public:
    virtual ~IDevice() = default;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void setTargetFrameRate(int fps) = 0;
    virtual int targetFrameRate() const = 0;
    virtual void setResolution(int width, int height, bool fullscreen) = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual PlatformKind platform() const = 0;
    // True when some network interface is up (not a guarantee of reaching anything).
    virtual bool networkReachable() const = 0;
    // Starts an ICMP echo (or equivalent) to an IPv4 address; the callback gets the round trip in
    // milliseconds, or nothing on failure. Delivered on the frame loop.
    virtual void ping(const std::string& ipv4, std::function<void(std::optional<int>)> done) = 0;
    virtual void poll() {}
    // The region of the player's language setting as an ISO 3166 alpha-2 code ("TR"); empty when
    // the device does not say.
    virtual std::string preferredRegion() const { return {}; }
    // Puts text on the system clipboard; false when there is none.
    virtual bool copyText(const std::string&) { return false; }
    // Hands text to the system's way of sending it to someone (a share sheet, a mail); false when
    // there is none.
    virtual bool shareText(const std::string&, const std::string& /*subject*/) { return false; }
};

// The region part of a locale name such as "tr_TR.UTF-8", "en-US" or "de_DE@euro", upper case;
// empty when it has none.
inline std::string regionOfLocale(const std::string& locale) {
    const size_t sep = locale.find_first_of("_-");
    if (sep == std::string::npos) return {};
    std::string region = locale.substr(sep + 1, locale.find_first_of(".@", sep + 1) - sep - 1);
    if (region.size() != 2) return {};
    for (char& c : region) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return {};
    }
    return region;
}

// A device without a screen or network: records what the game asked of it.
class HeadlessDevice : public IDevice {
public:
    HeadlessDevice(int width = 900, int height = 1600) : width_(width), height_(height) {}
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void openUrl(const std::string& url) override { openedUrls.push_back(url); }
    void setTargetFrameRate(int fps) override { fps_ = fps; }
    int targetFrameRate() const override { return fps_; }
    void setResolution(int width, int height, bool) override {
        width_ = width;
        height_ = height;
    }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    PlatformKind platform() const override { return PlatformKind::Headless; }
    bool networkReachable() const override { return reachable; }
    void ping(const std::string&, std::function<void(std::optional<int>)> done) override {
        pending_.push_back(std::move(done));
    }
    void poll() override {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) p(pingResult);
    }

    std::string preferredRegion() const override { return region; }
    bool copyText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    bool shareText(const std::string& text, const std::string&) override {
        shared.push_back(text);
        return true;
    }

    std::vector<std::string> openedUrls;
    std::string region;
    std::string clipboard;
    std::vector<std::string> shared;
    bool reachable = true;
    std::optional<int> pingResult = 20;

private:
    bool quit_ = false;
    int fps_ = 60;
    int width_;
    int height_;
    std::vector<std::function<void(std::optional<int>)>> pending_;
};

}  // namespace tiltaro
