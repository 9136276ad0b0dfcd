#pragma once
// CrosspromotionOfferwallApp: one tile of the offerwall; its button opens its app's store page.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace gh {

template <class T>
class Binder;

class CrosspromotionOfferwallApp final : public Component {
public:
    static void describe(Binder<CrosspromotionOfferwallApp>& b);

    Ref<Text> appName;
    std::string referral{"&amp;referrer=utm_source="};

    void setBundle(std::string bundle) { bundleID = std::move(bundle); }
    const std::string& bundle() const { return bundleID; }
    void OpenApp();

private:
    void Awake() override;
    std::string bundleID;
};

}  // namespace gh
