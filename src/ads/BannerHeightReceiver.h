#pragma once
// Who moves the menus' header bars below the banner. The menu controller of the scene (on "Canvas")
// implements it; the ad layer sits below the menus and finds it through this interface.

namespace gh {

class BannerHeightReceiver {
public:
    // Moves the scene's header bars to vertical offset minus the banner height (AdsManager::bannerHeight),
    // and whatever else of the menus lies under the banner out from under it.
    virtual void RegulateBannerHeight() = 0;

protected:
    ~BannerHeightReceiver() = default;
};

}  // namespace gh
