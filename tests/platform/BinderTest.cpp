// Bindings: class-wide fields and their reset, and messages to bound operations by name.
#include <gtest/gtest.h>

#include "EngineCoreSupport.h"

namespace gh {
namespace {

using test::journal;
using test::Probe;
using test::kTree;
using Binding = test::EngineCore;

TEST_F(Binding, ClassFieldsResetToTheirRegisteredDefaults) {
    Probe::total = 99;
    EXPECT_EQ(TypeRegistry::instance().findClassField("Probe", "total")->get(), Value(99));
    resetClassFields();
    EXPECT_EQ(Probe::total, 7);
}

TEST_F(Binding, MessagesReachEveryComponentWithTheOperation) {
    eng.load(kTree);
    EXPECT_TRUE(eng->sendMessage("B", "Add", Value("5")));
    EXPECT_EQ(probe("Root/B")->count, 5);
    EXPECT_FALSE(eng->sendMessage("B", "Missing", Value()));
    EXPECT_FALSE(eng->sendMessage("Nobody", "Add", Value(1)));
}

}  // namespace
}  // namespace gh
