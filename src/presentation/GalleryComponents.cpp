/*
 * Registers the gallery component under the name scene data uses.
 */
#include "presentation/GalleryComponents.h"

#include "platform/scene/Binder.h"
#include "presentation/Gallery.h"

namespace gh {

void registerGalleryComponents() { registerComponent<Gallery>("Gallery"); }

}  // namespace gh
