#pragma once
// Web requests: a GET that runs off the main thread and is polled once per frame.
//
//     auto request = webClient().Get(address);
//     while (!request->isDone()) co_await nextFrame();   // never blocks a frame
//     if (!request->error().empty()) ...                  // the reason, one line
//     else use(request->text());
//
// Every request has a connect time-out, a total time-out and a cap on the size of the answer; TLS is
// verified against the system's certificate store; redirects are followed only to http and https
// addresses. An answer with an HTTP status of 400 or more is an error ("HTTP 404"). Addresses that are
// not http(s) are refused without any traffic.
//
// The client keeps a log of every request it was asked for (address and result), for the driver.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gh {

struct WebLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBodyBytes = 8u << 20;  // 8 MiB
};

// One GET. The worker writes the result once and then marks it done; the main thread reads the
// result only after isDone() is true.
class WebRequest {
public:
    explicit WebRequest(std::string address) : address_(std::move(address)) {}
    const std::string& address() const { return address_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Empty when the request succeeded; set only once isDone().
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    long status() const { return status_; }

    // For clients: store the result and publish it.
    void finish(std::string error, std::string body, long status);

private:
    std::string address_;
    std::string error_, body_;
    long status_ = 0;
    std::atomic<bool> done_{false};
};

struct WebLogEntry {
    std::string address;
    std::string result;  // "200", "HTTP 404", "error: ...", "pending"
};

class WebClient {
public:
    virtual ~WebClient() = default;
    // Starts a GET; the request is done at once (with an error) when the address is refused.
    virtual std::shared_ptr<WebRequest> Get(const std::string& address) = 0;
    // How many requests were started (refused ones included).
    virtual int requestCount() const = 0;

    void setLimits(WebLimits limits) { limits_ = limits; }
    const WebLimits& limits() const { return limits_; }

    // Every request so far, oldest first, with its result when it has one.
    std::vector<WebLogEntry> log() const;
    // Adds a line to the request log (the archive cache adds its cache hits).
    void note(std::string address, std::string result);

protected:
    void remember(const std::shared_ptr<WebRequest>& request);

private:
    WebLimits limits_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<WebRequest>> requests_;
    std::vector<std::pair<std::size_t, WebLogEntry>> notes_;  // position in requests_, entry
};

// The process-wide client (the build's own client until one is installed). Installing replaces it;
// requests of the old client finish on their own threads and are forgotten.
WebClient& webClient();
void setWebClient(std::unique_ptr<WebClient> client);
std::unique_ptr<WebClient> makeCurlWebClient();
// The build's own client: curl on the desktop; in the browser build the program picks it
// (cmake/Web.cmake): the page's the browser's, the node one's none (OfflineWebClient.h).
std::unique_ptr<WebClient> makePlatformWebClient();

// http:// or https:// followed by a host.
bool isHttpAddress(const std::string& address);

}  // namespace gh
