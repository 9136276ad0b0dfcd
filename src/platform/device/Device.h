#pragma once
// Device services: screen size, the screen sleep time-out, opening an address in the browser or the
// store app, and the running app's identifier. Opening is only for http/https addresses; other
// schemes are refused and logged. The headless device records addresses instead of opening them.
#include <string>
#include <vector>

namespace gh {

class Device {
public:
    static constexpr int kNeverSleep = -1;
    virtual ~Device() = default;

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h);

    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int value) { sleepTimeout_ = value; }

    // A physical keyboard is at hand (the desktop): keyboard shortcuts show their key caps.
    bool hasKeyboard() const { return keyboard_; }
    void setHasKeyboard(bool on) { keyboard_ = on; }

    // Full screen as the game wants it; the windowed back end follows the wish each frame (and its own
    // full-screen key sets it here too), the headless device only keeps it.
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on) { fullScreen_ = on; }

    const std::string& appIdentifier() const { return appId_; }
    void setAppIdentifier(std::string id) { appId_ = std::move(id); }

    // Opens the address when it is http(s); returns false (and logs) otherwise. Every accepted
    // address is also kept in openedUrls() for the driver and tests.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    std::vector<std::string> takeOpenedUrls();

    static bool isWebAddress(const std::string& url);

protected:
    // Back ends that can open addresses override this; the default only records.
    virtual void launch(const std::string& /*url*/) {}

private:
    int width_ = 1920, height_ = 1080;
    int sleepTimeout_ = -2;  // the system default
    std::string appId_ = "com.quillmere.griddlehouse.play";
    bool keyboard_ = false;
    bool fullScreen_ = false;
    std::vector<std::string> opened_;
};

}  // namespace gh
