#pragma once
// CrossPromotionSetup: the promotion data record — the master switch, the store platform, the store
// accounts and app categories (their names are segments of the server's directory), and the apps to
// promote per platform.
//
// As text the record is an XML element "CrosspromotionData" whose attributes hold the switches by
// value name and whose children "promotionGP" and "promotionIOS" list one "AppPromotion" element per
// app, its fields as attributes:
//
//   <CrosspromotionData promotionActive="On" Platform="Android" AccountGP="Vesmarra" AppCategoryGP="Food"
//                       AccountIOS="Harrowen" AppCategoryIOS="Food">
//     <promotionGP>
//       <AppPromotion appName="Pancake Peak" appBundle="com.quillmere.pancakepeak.play"
//                     appIcon="promo/pancake_peak/icon" appInterstitialPortrait="promo/pancake_peak/cover_portrait"
//                     appInterstitialLandscape="promo/pancake_peak/cover_landscape"/>
//     </promotionGP>
//   </CrosspromotionData>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/AppPromotion.h"

namespace gh {

enum class promoActive { Off = 0, On = 1 };
enum class Platforms { Empty = 0, Android = 1, iOS = 2 };
enum class naloziAndroid { Empty = 0, Vesmarra = 1, Quiltor = 2, Ostrevane = 3, Drumlet = 4 };
enum class naloziIOS { Empty = 0, Harrowen = 1, Lintrel = 2, Corbelle = 3 };
enum class AppCategories { Empty = 0, Beauty, Doctor, Food, Casual, Story, Arcade, Adventure, Puzzle, Kids };

std::string_view nameOf(promoActive v);
std::string_view nameOf(Platforms v);
std::string_view nameOf(naloziAndroid v);
std::string_view nameOf(naloziIOS v);
std::string_view nameOf(AppCategories v);

class CrossPromotionSetup {
public:
    promoActive promotionActive = promoActive::Off;
    Platforms Platform = Platforms::Empty;
    naloziAndroid AccountGP = naloziAndroid::Empty;
    AppCategories AppCategoryGP = AppCategories::Empty;
    std::vector<AppPromotion> promotionGP;
    naloziIOS AccountIOS = naloziIOS::Empty;
    AppCategories AppCategoryIOS = AppCategories::Empty;
    std::vector<AppPromotion> promotionIOS;

    // The list the views show: promotionGP on Android, promotionIOS otherwise.
    const std::vector<AppPromotion>& apps() const { return Platform == Platforms::Android ? promotionGP : promotionIOS; }
    std::vector<AppPromotion>& apps() { return Platform == Platforms::Android ? promotionGP : promotionIOS; }
};

// Reads a record from XML text. Nothing (logged with file and line) when the text is not XML or its
// root is not "CrosspromotionData". An unknown value name, or an app without a name or package id, is
// logged and left at its default (the app is left out). Every picture value goes through `picture`,
// which may rename it or refuse it (returns nothing: logged, and the record is refused).
using PictureResolver = std::function<std::optional<std::string>(const std::string& value)>;
std::optional<CrossPromotionSetup> parseCrossPromotionSetup(std::string_view text, const std::string& fileName,
                                                             const PictureResolver& picture = {});

}  // namespace gh
