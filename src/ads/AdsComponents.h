#pragma once
// Registration of the advertising components (and the local ad overlay they are seen through).

namespace gh {

void registerAdsComponents();

}  // namespace gh
