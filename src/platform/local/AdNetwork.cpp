/*
 * Holds two borrowed pointers that install() replaces together; passing null for both leaves the
 * run without ads, and nothing is deleted.
 */
#include "platform/local/AdNetwork.h"

namespace gh {

namespace {
PrimaryAdNetwork* gPrimary = nullptr;
VideoAdNetwork* gVideo = nullptr;
}  // namespace

PrimaryAdNetwork* AdNetworks::primary() { return gPrimary; }
VideoAdNetwork* AdNetworks::video() { return gVideo; }

void AdNetworks::install(PrimaryAdNetwork* primary, VideoAdNetwork* video) {
    gPrimary = primary;
    gVideo = video;
}

}  // namespace gh
