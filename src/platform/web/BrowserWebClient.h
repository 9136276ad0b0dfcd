#pragma once
// BrowserWebClient: the web requests of the game in a browser, through the page's fetch().
//
// Nothing blocks: fetch runs in the browser and its end is handed to the request from the page's event
// loop, between two frames, so the game's polling of isDone() works as with the desktop's client.
// The limits hold as there: a connect time-out (no answer's headers in time aborts), a total time-out,
// a cap on the answer's size (a Content-Length over it fails at once; a body read past it is aborted),
// an HTTP status of 400 or more is an error ("HTTP 404"), addresses that are not http(s) are refused
// without any traffic. The browser verifies TLS, follows redirects (only to http and https) and sends
// no cookies or credentials. A server on another origin must allow the game's page (CORS); the
// browser refuses its answer otherwise, which reads here as a network error.
#include <memory>
#include <string>

#include "platform/net/WebRequests.h"

namespace gh {

class BrowserWebClient final : public WebClient {
public:
    std::shared_ptr<WebRequest> Get(const std::string& address) override;
    int requestCount() const override { return count_; }

private:
    int count_ = 0;
};

}  // namespace gh
