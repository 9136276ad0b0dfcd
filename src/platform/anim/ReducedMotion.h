#pragma once
// Reduced motion: the player's comfort setting that stills decorative motion. While it is on,
//   - an animation state marked motion="true" poses at its first frame (its time, events and next
//     state run as usual, so what follows it is unchanged);
//   - particle emitters emit nothing (Play, the burst and Emit make no particle).
// Game components that start decorative motion themselves ask reducedMotion() before they do.
namespace gh {

bool reducedMotion();
void setReducedMotion(bool on);

}  // namespace gh
