/*
 * Mounts a folder on IndexedDB and copies it in both directions without blocking. The copies end
 * in JavaScript callbacks, which only change flags, a counter and an error list; C++ reads these
 * later through ready(), flushing() and poll(). mount() comes first, since it creates that state
 * and decides whether load() and flush() do anything.
 */
#include "platform/web/WebSaveFolder.h"

#include <emscripten.h>

#include <system_error>

#include "platform/core/Log.h"

// The state lives on the JavaScript side, where the asynchronous copies finish:
//   Module.griddleSaves = { ready, syncing, again, flushes, errors: [] }.
// clang-format off
EM_JS(int, gh_saves_mount, (const char* folder), {
    var saves = Module["griddleSaves"] = { ready: false, syncing: false, again: false, flushes: 0, errors: [] };
    try {
        FS.mount(IDBFS, {}, UTF8ToString(folder));
        return 1;
    } catch (e) {
        // With no mount there is nothing to wait for, so frames waiting on ready() can go on; the
        // error stays queued for poll().
        saves.ready = true;
        saves.errors.push("cannot keep the save in the browser (" + e + ")");
        return 0;
    }
});

EM_JS(void, gh_saves_load, (), {
    var saves = Module["griddleSaves"];
    saves.syncing = true;
    FS.syncfs(true, function(err) {
        saves.syncing = false;
        // Set after a failed read too, otherwise the game would wait for its save forever.
        saves.ready = true;
        if (err) saves.errors.push("cannot read the save from the browser's storage (" + err + ")");
    });
});

EM_JS(int, gh_saves_ready, (), {
    var saves = Module["griddleSaves"];
    return saves && saves.ready ? 1 : 0;
});

EM_JS(void, gh_saves_flush, (), {
    var saves = Module["griddleSaves"];
    if (!saves) return;
    if (saves.syncing) {
        // One flag stands for any number of requests: three flushes during a running copy lead to
        // one further copy.
        saves.again = true;
        return;
    }
    var run = function() {
        saves.syncing = true;
        // Cleared before the copy starts, so a request arriving during it is noted afresh and not
        // lost.
        saves.again = false;
        FS.syncfs(false, function(err) {
            saves.syncing = false;
            if (err) saves.errors.push("cannot write the save to the browser's storage (" + err + ")");
            else saves.flushes++;
            // Checked after a failed copy as well; a failure with no waiting request is not
            // retried here.
            if (saves.again) run();
        });
    };
    run();
});

EM_JS(int, gh_saves_flushing, (), {
    var saves = Module["griddleSaves"];
    return saves && (saves.syncing || saves.again) ? 1 : 0;
});

EM_JS(int, gh_saves_flush_count, (), {
    var saves = Module["griddleSaves"];
    return saves ? saves.flushes : 0;
});

// The size in bytes includes the closing zero, so 0 can only mean that no error is queued.
EM_JS(int, gh_saves_error_size, (), {
    var saves = Module["griddleSaves"];
    if (!saves || saves.errors.length == 0) return 0;
    return lengthBytesUTF8(saves.errors[0]) + 1;
});

EM_JS(void, gh_saves_take_error, (char* buffer, int size), {
    stringToUTF8(Module["griddleSaves"].errors.shift(), buffer, size);
});
// clang-format on

namespace gh {

bool WebSaveFolder::mount(const std::filesystem::path& folder) {
    folder_ = folder;
    std::error_code ec;
    // The error code keeps this from throwing.
    std::filesystem::create_directories(folder, ec);
    mounted_ = gh_saves_mount(folder.string().c_str()) != 0;
    if (mounted_) logger().info("Saves: kept in the browser's IndexedDB (" + folder.string() + ")");
    return mounted_;
}

void WebSaveFolder::load() {
    if (mounted_) gh_saves_load();
}

bool WebSaveFolder::ready() const { return gh_saves_ready() != 0; }

void WebSaveFolder::flush() {
    if (mounted_) gh_saves_flush();
}

bool WebSaveFolder::flushing() const { return gh_saves_flushing() != 0; }

int WebSaveFolder::flushCount() const { return gh_saves_flush_count(); }

void WebSaveFolder::poll() {
    // Each pass takes the oldest error off the queue. For a three-byte message the size is 4: the
    // buffer gets 4 bytes for text and closing zero, then shrinks to 3.
    while (const int size = gh_saves_error_size()) {
        std::string error(static_cast<std::size_t>(size), '\0');
        gh_saves_take_error(error.data(), size);
        error.resize(static_cast<std::size_t>(size - 1));
        logger().warning("Saves: " + error + "; the game goes on with its save in memory");
    }
}

}  // namespace gh
