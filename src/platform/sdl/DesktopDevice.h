#pragma once
// DesktopDevice: the device of the desktop game. Opening an address runs the desktop's opener
// (xdg-open by default) with the address as its one and only argument: no shell is involved, so
// characters such as ';', '&', '$' or quotes in an address reach the opener literally. Device itself
// only lets http/https addresses without spaces or control characters get this far.
//
// The opener runs detached (its own process group, reaped at once), so the game never waits for the
// browser and leaves no zombie behind. A failure to start it is logged; the game goes on.
#include <string>

#include "platform/device/Device.h"

namespace gh {

class DesktopDevice final : public Device {
public:
    // `opener`: the program to run, looked up on PATH like a shell would (execvp).
    explicit DesktopDevice(std::string opener = "xdg-open") : opener_(std::move(opener)) { setHasKeyboard(true); }

    const std::string& opener() const { return opener_; }

protected:
    void launch(const std::string& url) override;

private:
    std::string opener_;
};

}  // namespace gh
