#pragma once
// WebDevice: the device of the game in a browser. Opening an address opens it in a new tab (without a
// way back to the game's page); Device itself lets only http/https addresses get this far. A page with
// a mouse is taken to have a keyboard too, so the buttons show their key caps as on the desktop; a
// phone's page (touch only) shows none.
#include "platform/device/Device.h"

namespace gh {

class WebDevice final : public Device {
public:
    WebDevice();

protected:
    void launch(const std::string& url) override;
};

}  // namespace gh
