// The curl client: one worker thread per request. When the client goes away the running transfers
// are cancelled (curl's progress callback, called about once a second and on every chunk) and
// joined, so quitting the game does not wait out a hanging server's time-out.
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/net/WebRequests.h"

namespace gh {

namespace {

// What one transfer has received so far; it lives on the stack of perform().
struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool overflow = false;
};

// curl calls this for each chunk. With a cap of 8388608, 8388000 bytes held and a chunk of 1000,
// the sum 8389000 is too large, so nothing is appended and the transfer ends.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->body.append(data, n);
    return n;
}

// Ends a transfer early once the client is going away.
int keepGoing(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Any value other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK, which perform()
    // reports as "cancelled".
    return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Runs on a worker thread. Limits come by value, so a later setLimits does not touch a running
// transfer, and the shared pointers keep the request and stop flag alive. Each path calls finish()
// exactly once; without that the request would stay pending and its thread would not be reaped.
void perform(const std::shared_ptr<WebRequest>& request, WebLimits limits, std::shared_ptr<std::atomic<bool>> stop) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        request->finish("cannot start a request", {}, 0);
        return;
    }
    Sink sink;
    sink.cap = limits.maxBodyBytes;
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request->address().c_str());
    // Keeps curl from using signals for time-outs, which do not mix with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Refuses an answer whose announced length is too large before its body arrives; collect()
    // handles those that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
    // curl calls the progress function only when this is 0, so cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &keepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stop.get());
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Overflow is tested first because curl reports that abort as a plain write error. curlError
    // may be left empty, and then the general text for the code is used.
    std::string error;
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED)
        error = "answer larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    else if (code == CURLE_ABORTED_BY_CALLBACK)
        error = "cancelled";
    else if (code == CURLE_OPERATION_TIMEDOUT)
        error = "timed out";
    else if (code != CURLE_OK)
        error = curlError[0] ? curlError : curl_easy_strerror(code);
    else if (status >= 400)
        error = "HTTP " + std::to_string(status);
    // Partial bodies and HTTP error pages are thrown away, so text() is empty whenever error() is
    // set.
    if (!error.empty()) sink.body.clear();
    request->finish(std::move(error), std::move(sink.body), status);
}

// Get() changes the worker lists and the counter without a lock, so it must be called from one
// thread at a time. The workers touch only their own request and the stop flag.
class CurlWebClient final : public WebClient {
public:
    CurlWebClient() {
        // curl's global set-up runs once per process, however many clients are made, and before
        // the first worker starts.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
    ~CurlWebClient() override {
        // Must come before the joins, which would otherwise wait for each transfer to end or time
        // out.
        stop_->store(true);
        for (auto& t : workers_)
            if (t.joinable()) t.join();
    }

    std::shared_ptr<WebRequest> Get(const std::string& address) override {
        auto request = std::make_shared<WebRequest>(address);
        // Remembered before the address check, so refused requests show up in the log too.
        remember(request);
        ++count_;
        if (!isHttpAddress(address)) {
            request->finish("refused: not an http(s) address", {}, 0);
            return request;
        }
        reap();
        workers_.emplace_back(&perform, request, limits(), stop_);
        running_.push_back(request);
        return request;
    }
    int requestCount() const override { return count_; }

private:
    // Joins the workers whose requests are done, so a long run does not pile up threads.
    void reap() {
        // finish() is the last step of perform(), so the join waits only for the thread to return.
        // After an erase the next worker slides into place i, so i moves on only when nothing was
        // removed.
        for (std::size_t i = 0; i < workers_.size();) {
            if (running_[i]->isDone()) {
                workers_[i].join();
                workers_.erase(workers_.begin() + static_cast<long>(i));
                running_.erase(running_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    // workers_[i] is the thread of running_[i]; both are added to and erased from together.
    std::vector<std::thread> workers_;
    std::vector<std::shared_ptr<WebRequest>> running_;
    int count_ = 0;
};

}  // namespace

std::unique_ptr<WebClient> makeCurlWebClient() { return std::make_unique<CurlWebClient>(); }
std::unique_ptr<WebClient> makePlatformWebClient() { return makeCurlWebClient(); }

}  // namespace gh
