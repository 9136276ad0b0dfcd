/*
 * Passes results from worker threads to the polling thread, merges requests and notes into one
 * log, and holds the process-wide client. The mutex guards the two log lists but not the installed
 * client.
 */
#include "platform/net/WebRequests.h"

#include <cassert>

namespace gh {

namespace {
std::unique_ptr<WebClient>& installed() {
    static std::unique_ptr<WebClient> client;
    return client;
}

std::string resultOf(const WebRequest& r) {
    if (!r.isDone()) return "pending";
    if (!r.error().empty()) return "error: " + r.error();
    return std::to_string(r.status());
}
}  // namespace

void WebRequest::finish(std::string error, std::string body, long status) {
    assert(!isDone() && "a web request is finished twice");
    error_ = std::move(error);
    body_ = std::move(body);
    status_ = status;
    // Stored last with release order, paired with the acquire load in isDone(): whoever sees true
    // also sees the three fields above.
    done_.store(true, std::memory_order_release);
}

std::vector<WebLogEntry> WebClient::log() const {
    std::lock_guard lock(mutex_);
    std::vector<WebLogEntry> out;
    std::size_t note = 0;
    // Runs one past the last request so that notes made after it come out too. With two requests
    // and notes at positions 0 and 2, the order is note, request, request, note.
    for (std::size_t i = 0; i <= requests_.size(); ++i) {
        while (note < notes_.size() && notes_[note].first == i) out.push_back(notes_[note++].second);
        if (i < requests_.size()) out.push_back({requests_[i]->address(), resultOf(*requests_[i])});
    }
    return out;
}

void WebClient::note(std::string address, std::string result) {
    std::lock_guard lock(mutex_);
    notes_.push_back({requests_.size(), WebLogEntry{std::move(address), std::move(result)}});
}

void WebClient::remember(const std::shared_ptr<WebRequest>& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
}

// The client is made on first use. The reference must not be kept across setWebClient, which
// destroys the old client.
WebClient& webClient() {
    auto& client = installed();
    if (!client) client = makePlatformWebClient();
    return *client;
}

void setWebClient(std::unique_ptr<WebClient> client) { installed() = std::move(client); }

bool isHttpAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string s(scheme);
        if (address.size() > s.size() && address.compare(0, s.size(), s) == 0) return true;
    }
    return false;
}

}  // namespace gh
