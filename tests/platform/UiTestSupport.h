/*
 * Gives the interface tests an engine they can drive step by step from scene text. A test loads
 * XML, looks objects and components up by path, queues pointer events and then runs a frame, which
 * is when the queued events take effect. Button bindings in the XML call operations of the probe,
 * whose record the test compares with what it expects. That record and the picture folder last for
 * the whole process, while the engine is made anew for each test, so the set-up empties the record
 * first.
 */
#pragma once
// Shared set-up of the interface tests: a small data folder with pictures of known sizes, a fresh
// engine with the interface types registered and an event system installed, pointer helpers, and a
// probe component whose operations record their calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Binder.h"
#include "platform/device/Device.h"
#include "platform/ui/EventSystem.h"
#include "platform/device/Input.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiDraw.h"
#include "support/TestEngine.h"

namespace gh::test {

// Records every call of its operations as "Op(arg)" in one list shared by all probes.
class UiProbe final : public Component {
public:
    // A function-local static is built on first use and needs no definition in a source file.
    // Probes in any scene add to the same list, so the order of calls across objects is kept.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // The names given here are the ones a binding in the scene text has to use. The operations
    // differ in parameter type, so a test can check how each kind of argument is converted.
    static void describe(Binder<UiProbe>& b) {
        b.op("Hit", &UiProbe::Hit);
        b.op("Count", &UiProbe::Count);
        b.op("Say", &UiProbe::Say);
        b.op("Flag", &UiProbe::Flag);
        b.op("Amount", &UiProbe::Amount);
        b.op("Pick", &UiProbe::Pick);
    }
    // The entry starts with the object's name, as in "Row0.Hit()", so a test can tell probes
    // apart.
    void Hit() { calls().push_back(gameObject().name() + ".Hit()"); }
    void Count(int n) { calls().push_back(gameObject().name() + ".Count(" + std::to_string(n) + ")"); }
    void Say(std::string s) { calls().push_back(gameObject().name() + ".Say(" + s + ")"); }
    void Flag(bool b) { calls().push_back(gameObject().name() + ".Flag(" + (b ? "true" : "false") + ")"); }
    // std::to_string writes six decimals, so 1.5 is recorded as "1.500000".
    void Amount(float f) { calls().push_back(gameObject().name() + ".Amount(" + std::to_string(f) + ")"); }
    // A null object is recorded as "null" and is not dereferenced.
    void Pick(GameObject* o) { calls().push_back(gameObject().name() + ".Pick(" + (o ? o->path() : "null") + ")"); }
};

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line ends as given on every platform. The stream is a temporary, so the
    // file is closed by the end of the statement.
    std::ofstream(p, std::ios::binary) << text;
}

// data/ with art/t/square (100 x 100) and art/t/wide (200 x 100); no prefabs, no scenes.
inline std::filesystem::path uiDataDir() {
    // The lambda runs once per process and later calls return the same folder. Tests share it, so
    // a file changed by one would be seen by the next.
    static const std::filesystem::path dir = [] {
        auto d = makeTempDir("uidata");
        auto svg = [](int w, int h) {
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " +
                   std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                   "\" fill=\"#f80\"/></svg>";
        };
        writeText(d / "art/t/square.svg", svg(100, 100));
        writeText(d / "art/t/wide.svg", svg(200, 100));
        std::filesystem::create_directories(d / "prefabs");
        return d;
    }();
    return dir;
}

class UiTest : public ::testing::Test {
protected:
    // The types are registered before the engine exists and before a scene can name them. The
    // event system goes in last, because it needs the engine.
    void SetUp() override {
        registerUiComponents();
        registerComponent<UiProbe>("UiProbe");
        UiProbe::calls().clear();
        eng_ = std::make_unique<TestEngine>(uiDataDir());
        installEventSystem(**eng_);
    }
    void TearDown() override { eng_.reset(); }

    // The first star opens the unique_ptr, the second asks the TestEngine for the Engine inside
    // it.
    Engine& e() { return **eng_; }
    Scene& load(const std::string& xml) { return eng_->load(xml); }
    // Loads and reports the error text instead of failing.
    std::string loadError(const std::string& xml) {
        SceneLoadError err;
        auto scene = loadSceneText(xml, "ui.xml", e().prefabs(), err);
        // An empty string means the scene loaded. The scene itself is dropped on return and never
        // becomes the current one.
        return scene ? std::string() : err.text();
    }
    void frame() { e().runFrame(1.f / 60); }
    void setScreen(int w, int h) { e().device().setScreenSize(w, h); }
    GameObject& obj(std::string_view path) {
        GameObject* o = e().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        // The function returns a reference, so it has to throw when nothing is found. GoogleTest
        // reports the exception and ends only this test.
        if (!o) throw std::runtime_error("test scene lacks " + std::string(path));
        return *o;
    }
    template <class T>
    T& comp(std::string_view path) {
        T* c = obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error("test object lacks the component: " + std::string(path));
        return *c;
    }

    // Only stores the event. Nothing reacts until the next frame, so several calls in a row are
    // handled together in that order.
    void queue(Input::PointerEvent::Kind k, Vec2 p, Vec2 wheel = {}) { e().input().queuePointer({k, p, wheel}); }
    void press(Vec2 p) { queue(Input::PointerEvent::Kind::Press, p); }
    void release(Vec2 p) { queue(Input::PointerEvent::Kind::Release, p); }
    void move(Vec2 p) { queue(Input::PointerEvent::Kind::Move, p); }
    void wheel(Vec2 p, Vec2 notches) { queue(Input::PointerEvent::Kind::Wheel, p, notches); }
    // A whole tap in one frame.
    void tap(Vec2 p) {
        press(p);
        release(p);
        frame();
    }

    std::unique_ptr<TestEngine> eng_;
};

// The body ends up inside the Canvas object, so its paths begin with "Canvas/".
inline std::string canvasScene(const std::string& body, const std::string& canvasAttrs = "") {
    return "<scene name=\"Ui\"><object name=\"Canvas\"><Canvas " + canvasAttrs + "/>" + body + "</object></scene>";
}

}  // namespace gh::test
