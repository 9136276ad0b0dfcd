// SetSortingLayer: which graphic of its object gets the layer, and what it logs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Text.h"
#include "util/SetSortingLayer.h"
#include "util/UtilSceneTest.h"

namespace gh::test {
namespace {

class SetSortingLayerTest : public UtilSceneTest {};

TEST_F(SetSortingLayerTest, TakesTheRendererFirstThenTheParticleSystem) {
    enum class Chosen { None, Image, Text, Particles };
    struct Case {
        const char* components;
        Chosen chosen;
    };
    // The rows with two graphics list the losing one first in the markup, so the choice must
    // follow the type and not the order of the components: Image before Text, and either of them
    // before the particles.
    for (const Case& c : std::initializer_list<Case>{
             {"<Image/>", Chosen::Image},
             {"<Text/>", Chosen::Text},
             {"<ParticleEmitter playOnEnable=\"false\"/>", Chosen::Particles},
             {"<ParticleEmitter playOnEnable=\"false\"/><Image/>", Chosen::Image},
             {"<ParticleEmitter playOnEnable=\"false\"/><Text/>", Chosen::Text},
             {"<Text/><Image/>", Chosen::Image},
             {"", Chosen::None},
         }) {
        SCOPED_TRACE(c.components);
        // Each row's log check needs an empty log, or the line from an earlier row would satisfy
        // it.
        logger().clear();
        load(std::string("<object name=\"Smoke\">") + c.components +
             "<SetSortingLayer sortingLayerName=\"Foreground\" sortingOrder=\"-3\"/></object>");
        // No frame is run between the load and the checks, so the layer must already be applied
        // once load() returns.
        GameObject& obj = object("Smoke");
        auto* s = obj.GetComponent<SetSortingLayer>();
        // Stays null for Chosen::None, so the same comparisons below then demand no renderer,
        // applied() false and no log line.
        Component* want = nullptr;
        switch (c.chosen) {
            case Chosen::Image: want = obj.GetComponent<Image>(); break;
            case Chosen::Text: want = obj.GetComponent<Text>(); break;
            case Chosen::Particles: want = obj.GetComponent<ParticleEmitter>(); break;
            case Chosen::None: break;
        }
        EXPECT_EQ(s->renderer(), want);
        EXPECT_EQ(s->applied(), want != nullptr);
        // Layer and order are compared only when a graphic was chosen; the row without one makes
        // no claim about what they hold.
        if (want) {
            EXPECT_EQ(s->appliedLayer(), "Foreground");
            EXPECT_EQ(s->appliedOrder(), -3);
        }
        // The logged text is the object's name in colour tags followed directly by the layer name,
        // with no space between them.
        EXPECT_EQ(logger().contains("<color=lime>Smoke</color>Foreground"), want != nullptr);
    }
}

// The Image sits on the child while Holder has no graphic of its own, so a search that went down
// into children would wrongly report the layer as applied.
TEST_F(SetSortingLayerTest, LooksOnlyAtItsOwnObject) {
    load("<object name=\"Holder\"><SetSortingLayer sortingLayerName=\"UI\"/>"
         "<object name=\"Child\"><Image/></object></object>");
    EXPECT_FALSE(object("Holder").GetComponent<SetSortingLayer>()->applied());
}

TEST_F(SetSortingLayerTest, ChoosesAtCreationOnly) {
    load("<object name=\"Late\"><SetSortingLayer sortingLayerName=\"UI\" sortingOrder=\"2\"/></object>");
    GameObject& obj = object("Late");
    // The Image arrives after the load, when the choice has already been made. The frame that
    // follows gives a per-frame lookup the chance to find it, so applied() staying false shows
    // that there is none.
    obj.AddComponent<Image>();
    engine->runFrame(1.f / 60);
    EXPECT_FALSE(obj.GetComponent<SetSortingLayer>()->applied());
}

}  // namespace
}  // namespace gh::test
