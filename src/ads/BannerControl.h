#pragma once
// The top banner as the rest of the game asks for it: shown (optionally allowing it again) or hidden
// (optionally disallowing it until it is allowed again). The ad component on "AdsManager" implements it;
// callers find it through that object, as the scene contract names it.

namespace gh {

class BannerControl {
public:
    virtual void ShowBanner(bool shouldAllowBanner) = 0;
    virtual void HideBanner(bool shouldDisallowBanner) = 0;

protected:
    ~BannerControl() = default;
};

}  // namespace gh
