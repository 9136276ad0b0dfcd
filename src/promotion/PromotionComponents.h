#pragma once
// Registers the promotion data component and the promotion views.
namespace gh {
void registerPromotionComponents();
}
