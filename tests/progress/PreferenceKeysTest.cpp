// The preference-key table against the game's code: every key the sources read or write by a literal
// name is in the table, and is written and read as the type the table gives it. A misspelt key (the
// odd spellings are the real ones) or a float written where an int is read is caught here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "progress/PreferenceKeys.h"

namespace gh {
namespace {

using Type = PreferenceStore::Type;

struct Use {
    std::string file;
    int line;
    std::string key;
    std::string call;
};

struct Call {
    std::string_view name;  // followed by ("key"
    bool typed;
    Type type;
};
constexpr Call kCalls[] = {
    {"SetInt", true, Type::Int},       {"GetInt", true, Type::Int},       {"SetFloat", true, Type::Float},
    {"GetFloat", true, Type::Float},   {"SetString", true, Type::Text},   {"GetString", true, Type::Text},
    {"HasKey", false, Type::Int},      {"DeleteKey", false, Type::Int},
};

int lineAt(const std::string& text, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i) line += text[i] == '\n';
    return line;
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The named key constants of PreferenceKeys.h, `inline constexpr char kName[] = "key";`, by name.
std::map<std::string, std::string> namedKeys() {
    std::map<std::string, std::string> out;
    const std::string text = fileText(GH_SOURCE_DIR "/src/progress/PreferenceKeys.h");
    const std::string marker = "inline constexpr char ";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t nameBegin = at + marker.size();
        const std::size_t nameEnd = text.find("[]", nameBegin);
        const std::size_t open = text.find('"', nameEnd);
        const std::size_t close = text.find('"', open + 1);
        if (nameEnd == std::string::npos || close == std::string::npos) break;
        out[text.substr(nameBegin, nameEnd - nameBegin)] = text.substr(open + 1, close - open - 1);
    }
    return out;
}

// Every call of a store operation whose first argument is a string literal or a named key
// (keys::kName, read as the key it names; an unknown name reads as no key), in the game's sources.
std::vector<std::pair<Use, const Call*>> literalUses() {
    const std::map<std::string, std::string> named = namedKeys();
    std::vector<std::pair<Use, const Call*>> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GH_SOURCE_DIR "/src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        for (const Call& c : kCalls) {
            const std::string pattern = std::string(c.name) + "(\"";
            for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
                // A longer name ending in the same letters (storedInt, SetIntFoo) is something else.
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
                const std::size_t begin = at + pattern.size();
                const std::size_t end = text.find('"', begin);
                if (end == std::string::npos) continue;
                Use u{std::filesystem::relative(entry.path(), GH_SOURCE_DIR).string(), lineAt(text, at),
                      text.substr(begin, end - begin), std::string(c.name)};
                out.emplace_back(std::move(u), &c);
            }
            const std::string namedPattern = std::string(c.name) + "(keys::";
            for (std::size_t at = text.find(namedPattern); at != std::string::npos; at = text.find(namedPattern, at + 1)) {
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
                const std::size_t begin = at + namedPattern.size();
                std::size_t end = begin;
                while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
                const std::string name = text.substr(begin, end - begin);
                const auto key = named.find(name);
                Use u{std::filesystem::relative(entry.path(), GH_SOURCE_DIR).string(), lineAt(text, at),
                      key == named.end() ? "keys::" + name + " (not a named key)" : key->second, std::string(c.name)};
                out.emplace_back(std::move(u), &c);
            }
        }
    }
    return out;
}

TEST(PreferenceKeysTest, TheTableHasEveryKeyOnceWithAMeaning) {
    std::set<std::string_view> seen;
    for (const PreferenceKey& k : preferenceKeys()) {
        EXPECT_TRUE(seen.insert(k.key).second) << k.key;
        EXPECT_FALSE(k.meaning.empty()) << k.key;
        EXPECT_EQ(findPreferenceKey(k.key), &k);
    }
    EXPECT_EQ(findPreferenceKey("Coins"), nullptr);  // keys are exact, case included
    EXPECT_EQ(findPreferenceKey("BoostHappiness"), nullptr);
    ASSERT_NE(findPreferenceKey("BoostHappines"), nullptr);
    EXPECT_EQ(findPreferenceKey("ChefTimer")->type, Type::Float);
    EXPECT_EQ(findPreferenceKey("VremeQuit")->type, Type::Text);
    EXPECT_EQ(findPreferenceKey("AllLevels")->type, Type::Text);
}

TEST(PreferenceKeysTest, EveryNamedKeyIsARowOfTheTable) {
    const std::map<std::string, std::string> named = namedKeys();
    EXPECT_EQ(named.size(), preferenceKeys().size()) << "one named constant per key";
    for (const auto& [name, key] : named) EXPECT_NE(findPreferenceKey(key), nullptr) << name << " = " << key;
    EXPECT_EQ(named.at("kCoins"), keys::kCoins);
    EXPECT_EQ(named.at("kBoostHappines"), "BoostHappines");
}

TEST(PreferenceKeysTest, EveryKeyTheCodeNamesIsInTheTableWithItsType) {
    const auto uses = literalUses();
    ASSERT_FALSE(uses.empty()) << "no store calls found under " GH_SOURCE_DIR "/src";
    for (const auto& [use, call] : uses) {
        SCOPED_TRACE(use.file + ":" + std::to_string(use.line) + ": " + use.call + "(\"" + use.key + "\")");
        const PreferenceKey* k = findPreferenceKey(use.key);
        ASSERT_NE(k, nullptr) << "not a key of the game";
        if (call->typed) {
            EXPECT_EQ(static_cast<int>(k->type), static_cast<int>(call->type)) << "stored as another type";
        }
    }
}

}  // namespace
}  // namespace gh
