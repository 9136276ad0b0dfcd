#pragma once
// WebSaveFolder: the folder of the saved progress kept in the browser's IndexedDB.
//
// The folder is an IDBFS mount in Emscripten's file system: the preference store and the local
// store's owned products write their files there as on the desktop (atomic replacement included), and
// this class copies the folder between memory and IndexedDB:
//
//   - load() once before the game starts: IndexedDB into the folder. The game's first scene must not
//     be loaded before ready() is true, or it would start from an empty save.
//   - flush() after every save: the folder into IndexedDB. A flush asked for while one is running
//     runs once that one is done, so a burst of saves costs at most two copies and the newest data
//     always lands.
//
// Failures (no IndexedDB in a private window, a full quota) are logged once each by poll() and the
// game goes on with its save in memory. Main thread only.
#include <filesystem>
#include <string>

namespace gh {

class WebSaveFolder {
public:
    // Mounts IndexedDB's copy at `folder` (made if missing). False, logged, when it cannot be mounted:
    // the folder then stays in memory only and ready() is true at once.
    bool mount(const std::filesystem::path& folder);
    // Starts reading IndexedDB into the folder.
    void load();
    // True once load() has finished (or there is nothing to load).
    bool ready() const;
    // Asks for the folder to be copied into IndexedDB.
    void flush();
    // True while a copy to IndexedDB runs or waits.
    bool flushing() const;
    // Logs what went wrong since the last call; called once a frame.
    void poll();
    // Copies done into IndexedDB since the page opened.
    int flushCount() const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace gh
