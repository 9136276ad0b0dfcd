// The web client of the game under node (cmake/Web.cmake links this into that program only).
#include "platform/net/OfflineWebClient.h"

namespace gh {

std::unique_ptr<WebClient> makePlatformWebClient() { return makeOfflineWebClient(); }

}  // namespace gh
