/*
 * Steers the local billing host and reports its state. One command performs at most one step,
 * looked for in the order send, answer, dismiss; later keys are ignored once an earlier one is
 * found. The state is read after that step, so it already shows the effect.
 */
#include "app/DriverBillingCommands.h"

#include "app/DriverArgs.h"
#include "platform/local/BillingHost.h"

namespace gh {

using json = nlohmann::ordered_json;

namespace {

json stateOf(const LocalBillingHost& host) {
    json state;
    state["available"] = host.settings().available;
    state["startUpSent"] = host.startUpSent();
    if (auto sheet = host.openSheet())
        state["sheet"] = {{"product", sheet->product}, {"title", sheet->title}, {"price", sheet->price}};
    else
        state["sheet"] = nullptr;
    // Starts as an explicit array so that a host with nothing owned answers [] and not null.
    state["owned"] = json::array();
    for (const std::string& id : host.owned()) state["owned"].push_back(id);
    state["requests"] = host.requests();
    return state;
}

bool isHostMessage(const std::string& name) {
    return name == "OnInAppLoad" || name == "PriceForAllInApps" || name == "InAppBought";
}

}  // namespace

bool driverBillingCommand(const json& cmd, json& answer, std::string& error) {
    LocalBillingHost* host = LocalBillingHost::installed();
    if (!host) {
        error = "this run has no local billing host";
        return false;
    }
    Args a(cmd, error);
    if (a.has("send")) {
        std::string message, text;
        // Both fields are required together, but an empty "text" passes, since only its type is
        // checked.
        if (!a.text("send", message) || !a.text("text", text)) return false;
        if (!isHostMessage(message)) {
            error = "send: '" + message + "' is none of OnInAppLoad, PriceForAllInApps, InAppBought";
            return false;
        }
        answer["delivered"] = host->send(message, text);
    } else if (a.has("answer")) {
        std::string status;
        if (!a.text("answer", status)) return false;
        // Checked before answering so that the script gets an error about the missing sheet rather
        // than a "delivered" flag.
        if (!host->openSheet()) {
            error = "answer: no purchase sheet is open";
            return false;
        }
        answer["delivered"] = host->answer(status);
    } else if (a.has("dismiss")) {
        if (!host->dismiss()) {
            error = "dismiss: no purchase sheet is open";
            return false;
        }
    }
    answer["billing"] = stateOf(*host);
    return true;
}

}  // namespace gh
