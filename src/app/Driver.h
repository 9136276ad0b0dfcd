#pragma once
// Driver: the headless game remote-controlled by JSON lines. One command object a line in, one answer
// object a line out: {"ok":true,...} or {"ok":false,"error":"..."}. A command may carry an "id", which
// its answer repeats. The command list and every answer field are documented in docs/driver.md; scripts
// rely on them, so they only ever grow.
//
// A bad line (not JSON, not an object, unknown command, missing or mistyped field) gets an error answer
// and the session goes on. The driver itself never draws random numbers, so forced draws are left for
// the game.
//
// Lifetime: borrows the engine and the back end, which must outlive it. Frame loop thread only.
#include <cstdio>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace gh {

class Engine;
class GameObject;
class HeadlessBackend;

class FocusNavigator;

class Driver {
public:
    Driver(Engine& engine, HeadlessBackend& backend);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The keyboard focus the "focus" command reports (none: the command answers null).
    void setFocus(const FocusNavigator* focus);

    // Answers one command line. The answer is one line of JSON without a newline.
    std::string handle(std::string_view line);
    // True once a "quit" command has been answered; the caller then ends the session.
    bool quitRequested() const { return quit_; }

    // Reads lines until the end of `in` or a quit, writing each answer and a newline to `out` and
    // flushing it, so a process on the other end of a pipe sees every answer at once. Lines that are
    // blank or start with '#' are skipped without an answer.
    void run(std::istream& in, std::FILE* out);
    static bool isSkipped(std::string_view line);

    // The driver's object paths: "A/B/#2". The first segment names an active object (a root or any
    // active object of that name) and the rest is looked up below it, inactive objects included; when
    // that finds nothing the whole path is taken from the scene roots, inactive roots included. A
    // leading '/' asks for the root path only. Null when nothing is there.
    static GameObject* resolve(const Engine& engine, std::string_view path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
};

}  // namespace gh
