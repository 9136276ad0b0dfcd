// The promotion's command-line flags: only web addresses are taken, and they become the run's
// promotion addresses over the deployment settings.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/DriverPromotionCommands.h"
#include "promotion/PromotionDeployment.h"
#include "promotion/PromotionTestSupport.h"

namespace gh::test {
namespace {

// Runs argument lists through parseCommandLine, then follows accepted addresses into the
// deployment that loadPromotionDeployment returns. The order is parse, apply, load:
// applyPromotionFlags has to run before the load for the flags to show. The fixture tests first
// clear promotionOverrides(), state that outlives a single call.
TEST(PromotionFlags, OnlyWebAddressesAreTaken) {
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"--promotion-server", "http://127.0.0.1:8000/"}, true},
        {{"--promotion-server=https://promo.example.net/"}, true},
        {{"--promotion-server", "http://127.0.0.1:8000"}, false},  // no closing slash
        {{"--promotion-server", "file:///tmp/"}, false},
        {{"--promotion-check", "https://promo.example.net/ping"}, true},
        {{"--promotion-check", "ping"}, false},
    };
    for (const auto& [args, ok] : cases)
        EXPECT_EQ(parseCommandLine(args).outcome == ParseOutcome::Run, ok) << args[0] << " " << args.back();
}

class PromotionFlagsRun : public PromotionRun {};

TEST_F(PromotionFlagsRun, TheFlagsReplaceTheSettingsAddresses) {
    // Starting empty means the addresses checked below can only come from the flags.
    promotionOverrides() = {};
    // The base must end in a slash, both to be accepted and so that adding "ping" gives a valid
    // address.
    ParseResult parsed = parseCommandLine({"--promotion-server", server.base(), "--promotion-check", server.base() + "ping"});
    ASSERT_EQ(parsed.outcome, ParseOutcome::Run);
    applyPromotionFlags(parsed.options);
    const PromotionDeployment d = loadPromotionDeployment();
    EXPECT_EQ(d.serverBase, server.base());
    EXPECT_EQ(d.connectivityCheck, server.base() + "ping");
    // No flag was passed for this one, so it keeps its value.
    EXPECT_EQ(d.storeAddress, "https://play.google.com/store/apps/details?id=");
}

TEST_F(PromotionFlagsRun, TheShippedSettingsNameNoServer) {
    // With no overrides, the load shows the settings alone.
    promotionOverrides() = {};
    const PromotionDeployment d = loadPromotionDeployment();
    EXPECT_FALSE(d.online());
    EXPECT_EQ(d.limits.connectTimeoutMs, 4000);
    EXPECT_EQ(d.limits.totalTimeoutMs, 12000);
}

}  // namespace
}  // namespace gh::test
