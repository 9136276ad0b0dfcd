// Field-trait conversions as scene data uses them: the text of an attribute becomes the field's
// value, the value reads back in its typed form and sets another field to the same thing, and a text
// a type cannot take stops the load with the file, the line and the field named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestEngine.h"

namespace gh::test {

// One bound field of every type the field traits convert.
class TraitProbe final : public Component {
public:
    // Each name bound here is the attribute written in the scene text, the key findField() looks
    // up and the name a load error quotes, so renaming one means changing the case tables too.
    static void describe(Binder<TraitProbe>& b) {
        b.field("flag", &TraitProbe::flag);
        b.field("count", &TraitProbe::count);
        b.field("ratio", &TraitProbe::ratio);
        b.field("precise", &TraitProbe::precise);
        b.field("label", &TraitProbe::label);
        b.field("offset", &TraitProbe::offset);
        b.field("scale", &TraitProbe::scale);
        b.field("tint", &TraitProbe::tint);
        b.field("target", &TraitProbe::target);
        b.field("peer", &TraitProbe::peer);
        b.field("values", &TraitProbe::values);
    }
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Vec2 offset;
    Vec3 scale;
    Color tint;
    Ref<GameObject> target;
    Ref<TraitProbe> peer;
    // Starts non-empty so that the empty-text case proves something: values="" has to replace the
    // 9 and read back as [], where a conversion that left the field alone would give [9].
    std::vector<int> values{9};
};

}  // namespace gh::test

namespace gh {
namespace {

using test::TraitProbe;

// The probe's attributes sit on line 3 of the scene, which a rejection must name.
std::string sceneWith(const std::string& field, const std::string& text) {
    // The text goes in unescaped, so a case must not contain a double quote, an ampersand or a
    // less-than sign. The second probe on Other keeps its defaults; it is what the target and peer
    // paths lead to, and it later receives the typed value.
    return "<scene name=\"Traits\">\n"
           "<object name=\"Host\">\n"
           "  <TraitProbe " + field + "=\"" + text + "\"/>\n"
           "  <object name=\"Other\"><TraitProbe/></object>\n"
           "</object>\n"
           "</scene>";
}

class FieldTraitsTest : public ::testing::Test {
protected:
    // The loader has to know the TraitProbe element before load() parses a scene that uses it.
    void SetUp() override { registerComponent<TraitProbe>("TraitProbe"); }
    std::unique_ptr<Scene> load(const std::string& xml, SceneLoadError& err) {
        return loadSceneText(xml, "Traits.xml", eng->prefabs(), err);
    }
    test::TestEngine eng{test::engineFixtureDir()};
};

struct GoodText {
    const char* field;
    const char* text;
    const char* value;  // the field's value as Value::describe() gives it
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case is traced as
// count="12" and not as the raw bytes of the struct.
void PrintTo(const GoodText& c, std::ostream* os) { *os << c.field << "=\"" << c.text << "\""; }

TEST_F(FieldTraitsTest, TextBecomesTheValueThatReadsBackAndSetsTheSame) {
    // A single number fills every component, so offset "3" reads back as [3, 3]. A colour without
    // alpha becomes opaque: #ff8800 gives #ff8800ff. The path ./Other starts at the object that
    // holds the probe, yet the reference reads back as the full path Host/Other.
    const GoodText cases[] = {
        {"flag", "true", "true"},
        {"flag", "True", "true"},
        {"flag", "0", "false"},
        {"count", "12", "12"},
        {"count", " +7 ", "7"},
        {"count", "-3", "-3"},
        {"ratio", "0.5", "0.5"},
        {"ratio", "2", "2"},
        {"precise", "1e-3", "0.001"},
        {"label", "Hello, world", "'Hello, world'"},
        {"label", "", "''"},
        {"offset", "1,0.5", "[1, 0.5]"},
        {"offset", "3", "[3, 3]"},
        {"scale", "1, 2,3", "[1, 2, 3]"},
        {"scale", "2", "[2, 2, 2]"},
        {"tint", "#ff8800", "'#ff8800ff'"},
        {"tint", "#00000080", "'#00000080'"},
        {"tint", "1,0,0", "'#ff0000ff'"},
        {"target", "Host/Other", "Host/Other"},
        {"target", "./Other", "Host/Other"},
        {"target", "", "null"},
        {"peer", "Host/Other", "Host/Other"},
        {"peer", "", "null"},
        {"values", "", "[]"},
    };
    for (const GoodText& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        SceneLoadError err;
        auto scene = load(sceneWith(c.field, c.text), err);
        // An ASSERT ends the whole test, remaining cases included, because the lines below
        // dereference the scene.
        ASSERT_TRUE(scene) << err.text();
        GameObject* host = scene->rootNamed("Host", false);
        ASSERT_NE(host, nullptr);
        TraitProbe* probe = host->GetComponent<TraitProbe>();
        TraitProbe* other = host->childNamed("Other")->GetComponent<TraitProbe>();
        const FieldInfo* field = TypeRegistry::instance().find("TraitProbe")->findField(c.field);
        ASSERT_NE(field, nullptr);

        Value value = field->get(*probe);
        EXPECT_EQ(value.describe(), c.value);
        std::string why;
        // The context is default-constructed, so the typed value alone has to be enough to set the
        // field, for target and peer too.
        ASSERT_TRUE(field->set(*other, value, FieldContext{}, why)) << why;
        EXPECT_EQ(field->get(*other).describe(), c.value) << "the typed value sets the same field value";
    }
}

struct BadText {
    const char* field;
    const char* text;
    const char* why;
};
void PrintTo(const BadText& c, std::ostream* os) { *os << c.field << "=\"" << c.text << "\""; }

TEST_F(FieldTraitsTest, TextATypeCannotTakeStopsTheLoadNamingFileLineAndField) {
    // 99999999999 is made of digits but exceeds 2147483647, the largest 32-bit int, so it gets its
    // own message. #ff88 has four digits where the accepted colours have six or eight. A list
    // takes empty text as an attribute but not "1,2".
    const BadText cases[] = {
        {"flag", "maybe", "not a bool: 'maybe'"},
        {"count", "ten", "not an integer: 'ten'"},
        {"count", "1.5", "not an integer: '1.5'"},
        {"count", "99999999999", "integer out of range"},
        {"ratio", "half", "not a number: 'half'"},
        {"precise", "", "not a number: ''"},
        {"offset", "1,x", "not a list of numbers: '1,x'"},
        {"offset", "1,2,3", "expected 2 to 2 numbers"},
        {"scale", "1,2,3,4", "expected 2 to 3 numbers"},
        {"tint", "#ff88", "not a colour: '#ff88'"},
        {"tint", "orange", "not a colour: 'orange'"},
        {"target", "Host/Nobody", "no object at path 'Host/Nobody'"},
        {"peer", "Host/Nobody", "no object at path 'Host/Nobody'"},
        {"values", "1,2", "expected a list"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        SceneLoadError err;
        // Nothing below dereferences the scene, so EXPECT is enough here and the remaining cases
        // still run after a failure.
        EXPECT_FALSE(load(sceneWith(c.field, c.text), err));
        EXPECT_EQ(err.file, "Traits.xml");
        EXPECT_EQ(err.line, 3);
        EXPECT_NE(err.text().find("field '" + std::string(c.field) + "' of TraitProbe"), std::string::npos)
            << err.text();
        EXPECT_NE(err.text().find(c.why), std::string::npos) << err.text();
    }
}

}  // namespace
}  // namespace gh
