#pragma once
// Larger text: the player's comfort setting. While it is on, every label marked `grows` (a Text
// whose rectangle has room to spare) is drawn kLargerTextScale times its font size.
namespace gh {

inline constexpr float kLargerTextScale = 1.15f;

bool largerText();
void setLargerText(bool on);

}  // namespace gh
