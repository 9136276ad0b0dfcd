#pragma once
// AppPromotion: one of the maker's other apps as the promotion views show it. The three pictures are
// picture names of the picture library (built-in art, or the pictures a downloaded archive brought).
#include <string>

namespace gh {

struct AppPromotion {
    std::string appName;
    std::string appBundle;  // store package id
    std::string appIcon;
    std::string appInterstitialPortrait;
    std::string appInterstitialLandscape;

    AppPromotion() = default;
    AppPromotion(std::string name, std::string bundle, std::string icon, std::string portrait, std::string landscape)
        : appName(std::move(name)), appBundle(std::move(bundle)), appIcon(std::move(icon)),
          appInterstitialPortrait(std::move(portrait)), appInterstitialLandscape(std::move(landscape)) {}
};

}  // namespace gh
