#pragma once
// OfflineWebClient: the web client of a build that has no way to the network (the game under node).
// Every request is done at once with an error, logged like any other, so the promotion keeps its
// built-in copy and says why.
#include <memory>

#include "platform/net/WebRequests.h"

namespace gh {

std::unique_ptr<WebClient> makeOfflineWebClient();

}  // namespace gh
