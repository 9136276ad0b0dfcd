/*
 * Finishes each GET inside Get itself, with no thread and no traffic, so isDone() is already true
 * when the caller first polls. Requests are remembered and counted before the address is checked.
 */
#include "platform/net/OfflineWebClient.h"

namespace gh {

namespace {

class OfflineWebClient : public WebClient {
public:
    std::shared_ptr<WebRequest> Get(const std::string& address) override {
        auto request = std::make_shared<WebRequest>(address);
        remember(request);
        ++count_;
        if (!isHttpAddress(address)) request->finish("refused: not an http(s) address", {}, 0);
        else request->finish("no network in this build", {}, 0);
        return request;
    }
    int requestCount() const override { return count_; }

private:
    int count_ = 0;
};

}  // namespace

std::unique_ptr<WebClient> makeOfflineWebClient() { return std::make_unique<OfflineWebClient>(); }

}  // namespace gh
