#pragma once
// The driver's "billing" command: the local store-billing host seen and steered from a script.
//   {"cmd":"billing"}                                        the host's state
//   {"cmd":"billing","send":"InAppBought","text":"remove_ads#0"}   the host sends one of its three
//                                                            messages ("OnInAppLoad",
//                                                            "PriceForAllInApps", "InAppBought") with
//                                                            any text
//   {"cmd":"billing","answer":"0"}                           the open purchase sheet is answered with
//                                                            any status (and closes)
//   {"cmd":"billing","dismiss":true}                         the open sheet closes with no answer
// Every answer carries the state: "available", "startUpSent", "sheet" ({product,title,price} or null),
// "owned" (one-time products the host's file records) and "requests" (product ids asked for, in
// order). An error when the run has no local host, the message name is not one of the three, or no
// sheet is open to answer or dismiss.
#include <string>

#include <nlohmann/json.hpp>

namespace gh {

bool driverBillingCommand(const nlohmann::ordered_json& cmd, nlohmann::ordered_json& answer, std::string& error);

}  // namespace gh
