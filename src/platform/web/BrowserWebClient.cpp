/*
 * Runs GET requests through the browser's fetch() and hands the answers back to C++. Get files the
 * request in inFlight() under a new id and starts the fetch; the page stores the outcome in a
 * table under that id and calls gh_web_fetch_done. That function takes the request out of the map,
 * copies error, body and status out of the page, deletes the table entry and finishes the request.
 * The id is the only link between the two sides.
 */
#include "platform/web/BrowserWebClient.h"

#include <emscripten.h>

#include <map>

// Requests in flight, by the id the page knows them by. A request whose client went away still
// finishes here, so whoever holds it sees it done.
namespace {
std::map<int, std::shared_ptr<gh::WebRequest>>& inFlight() {
    static std::map<int, std::shared_ptr<gh::WebRequest>> requests;
    return requests;
}
int g_nextId = 1;
}  // namespace

// Called by name from the script, with a leading underscore, so it needs C linkage, and KEEPALIVE
// because no C++ code calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void gh_web_fetch_done(int id);

// The page keeps each answer until the game has copied it:
//   Module.griddleFetches[id] = { status, error, body: Uint8Array }.
// clang-format off
EM_JS(void, gh_fetch_start, (int id, const char* address, double connectMs, double totalMs, double maxBytes), {
    var table = Module["griddleFetches"] = Module["griddleFetches"] || {};
    var url = UTF8ToString(address);
    var controller = new AbortController();
    var why = "";
    var finish = function(status, error, body) {
        clearTimeout(connectTimer);
        clearTimeout(totalTimer);
        // The first outcome stands while its entry is in the table.
        if (table[id]) return;
        // Stored before the call below, which reads the entry back before it returns.
        table[id] = { status: status, error: error, body: body || new Uint8Array(0) };
        Module["_gh_web_fetch_done"](id);
    };
    var stop = function(reason) {
        // The first reason is kept. The abort rejects the pending fetch or read, and the catch at
        // the end then reports this reason instead of the browser's abort message.
        if (!why) why = reason;
        controller.abort();
    };
    var connectTimer = setTimeout(function() { stop("timed out"); }, connectMs);
    var totalTimer = setTimeout(function() { stop("timed out"); }, totalMs);
    var tooLarge = "answer larger than " + maxBytes + " bytes";
    fetch(url, { method: "GET", redirect: "follow", credentials: "omit", cache: "no-store",
                 signal: controller.signal })
        .then(function(response) {
            // Headers are in, so connectMs covers the wait up to here; the total timer keeps
            // running over the body.
            clearTimeout(connectTimer);
            var status = response.status;
            if (!/^https?:/i.test(response.url || url)) return finish(status, "refused: redirected off http(s)");
            if (status >= 400) {
                controller.abort();
                return finish(status, "HTTP " + status);
            }
            // A missing header gives 0 and an unreadable one NaN, and neither exceeds the limit,
            // so the received bytes are counted below as well.
            var declared = Number(response.headers.get("Content-Length"));
            if (declared > maxBytes) {
                controller.abort();
                return finish(status, tooLarge);
            }
            if (!response.body) {
                return response.arrayBuffer().then(function(buffer) {
                    if (buffer.byteLength > maxBytes) return finish(status, tooLarge);
                    finish(status, "", new Uint8Array(buffer));
                });
            }
            var reader = response.body.getReader();
            var chunks = [];
            var total = 0;
            // Reads one chunk per turn. With a limit of 10 and chunks of 4 bytes the total goes 4,
            // 8, 12, and the third chunk ends the request unstored. Returning each promise lets a
            // failed read reach the catch.
            var pump = function() {
                return reader.read().then(function(part) {
                    if (part.done) {
                        var body = new Uint8Array(total);
                        var at = 0;
                        chunks.forEach(function(c) { body.set(c, at); at += c.length; });
                        return finish(status, "", body);
                    }
                    total += part.value.length;
                    if (total > maxBytes) {
                        stop(tooLarge);
                        return finish(status, tooLarge);
                    }
                    chunks.push(part.value);
                    return pump();
                });
            };
            return pump();
        })
        .catch(function(e) {
            if (why) return finish(0, why);
            finish(0, "network error (no answer, or the browser refused it: " + (e && e.message ? e.message : e) + ")");
        });
});

EM_JS(int, gh_fetch_status, (int id), { return Module["griddleFetches"][id].status | 0; });
// One byte more than the text for the terminating zero that stringToUTF8 writes: "HTTP 404" needs
// 9.
EM_JS(int, gh_fetch_error_size, (int id), { return lengthBytesUTF8(Module["griddleFetches"][id].error) + 1; });
EM_JS(void, gh_fetch_error, (int id, char* buffer, int size), {
    stringToUTF8(Module["griddleFetches"][id].error, buffer, size);
});
EM_JS(int, gh_fetch_body_size, (int id), { return Module["griddleFetches"][id].body.length; });
EM_JS(void, gh_fetch_body, (int id, char* buffer), {
    HEAPU8.set(Module["griddleFetches"][id].body, buffer);
});
EM_JS(void, gh_fetch_forget, (int id), { delete Module["griddleFetches"][id]; });
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void gh_web_fetch_done(int id) {
    auto it = inFlight().find(id);
    if (it == inFlight().end()) {
        gh_fetch_forget(id);
        return;
    }
    std::shared_ptr<gh::WebRequest> request = std::move(it->second);
    // Erased before finish() runs; the local pointer keeps the request alive until then.
    inFlight().erase(it);
    const int errorSize = gh_fetch_error_size(id);
    std::string error(static_cast<std::size_t>(errorSize), '\0');
    gh_fetch_error(id, error.data(), errorSize);
    // Drops the terminating zero, so that an empty error really tests as empty below.
    error.resize(static_cast<std::size_t>(errorSize - 1));
    std::string body;
    if (error.empty()) {
        body.resize(static_cast<std::size_t>(gh_fetch_body_size(id)));
        if (!body.empty()) gh_fetch_body(id, body.data());
    }
    const long status = gh_fetch_status(id);
    // Only after the last read, since the getters need the entry.
    gh_fetch_forget(id);
    request->finish(std::move(error), std::move(body), status);
}

namespace gh {

std::shared_ptr<WebRequest> BrowserWebClient::Get(const std::string& address) {
    auto request = std::make_shared<WebRequest>(address);
    remember(request);
    ++count_;
    if (!isHttpAddress(address)) {
        request->finish("refused: not an http(s) address", {}, 0);
        return request;
    }
    const int id = g_nextId++;
    // Filed before the fetch starts, so that the answer finds its request.
    inFlight()[id] = request;
    const WebLimits& l = limits();
    // The script copies the address before this call returns, so the pointer need not outlive it.
    // The limits travel as doubles, the script's own number type.
    gh_fetch_start(id, address.c_str(), static_cast<double>(l.connectTimeoutMs), static_cast<double>(l.totalTimeoutMs),
                   static_cast<double>(l.maxBodyBytes));
    return request;
}

}  // namespace gh

namespace gh {

// The page's own client (WebRequests.h): the browser's fetch().
std::unique_ptr<WebClient> makePlatformWebClient() { return std::make_unique<BrowserWebClient>(); }

}  // namespace gh
