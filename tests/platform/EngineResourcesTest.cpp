// Resources: the overlay folder laid over data/Resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TestEngine.h"

namespace gh {
namespace {

// Lookups name a resource by its path below Resources without the .xml ending, and the overlay is
// asked before the shipped data. An empty overlay file gives nullopt even though Gone.xml was
// shipped, while a name found in neither place gives nullopt as well.
TEST(Resources, OverlayFilesReplaceEmptyOnesHideAndFoldersAreIgnored) {
    auto data = test::makeTempDir("resdata");
    auto overlay = test::makeTempDir("resoverlay");
    std::filesystem::create_directories(data / "Resources/Levels");
    std::filesystem::create_directories(overlay / "Levels");
    // Each stream is a temporary destroyed at the end of its statement, which flushes and closes
    // the file before the engine is built over the folders.
    std::ofstream(data / "Resources/Levels/Levels.xml") << "shipped";
    std::ofstream(data / "Resources/Levels/Other.xml") << "shipped other";
    std::ofstream(data / "Resources/Levels/Gone.xml") << "shipped gone";
    std::ofstream(overlay / "Levels/Levels.xml") << "fixture";
    std::ofstream(overlay / "Levels/Gone.xml");  // empty: stands for a missing resource
    std::filesystem::create_directories(overlay / "Levels/Other.xml");  // a folder is not a resource
    test::TestEngine eng(data, overlay);
    EXPECT_EQ(eng->resourceText("Levels/Levels"), std::optional<std::string>("fixture"));
    EXPECT_EQ(eng->resourceText("Levels/Gone"), std::nullopt);
    EXPECT_EQ(eng->resourceText("Levels/Other"), std::optional<std::string>("shipped other"));
    EXPECT_EQ(eng->resourceText("Levels/Nothing"), std::nullopt);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(overlay);
}

}  // namespace
}  // namespace gh
