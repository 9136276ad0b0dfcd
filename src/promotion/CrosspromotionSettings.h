#pragma once
// CrosspromotionSettings: the concrete type of the stored promotion data record.
#include "promotion/CrossPromotionSetup.h"

namespace gh {

class CrosspromotionSettings final : public CrossPromotionSetup {};

}  // namespace gh
