#pragma once
// The persistent key-value store of the game's progress: 32-bit ints, floats and texts under
// arbitrary text keys.
//
// Writes change memory only; Save() puts the whole store on disk atomically (temporary file in the
// same directory, fsync, rename over the old file, fsync of the directory), so a crash or power loss
// leaves either the old or the new file, never a broken one. A file that cannot be read is never
// replaced silently: it is renamed aside and reported once.
//
// File format: JSON, {"format":"griddlehouse-preferences","version":1,"entries":[...]} with one
// entry per line, {"key":K,"int":N} / {"key":K,"float":X} / {"key":K,"text":S}. Floats are written
// with enough digits to read back bit-exact (non-finite ones as "nan", "inf", "-inf"). A key or text
// that is not valid UTF-8 is written as hex under "keyHex" / "textHex" so any byte string survives.
//
// Not thread-safe: frame loop only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace gh {

class PreferenceStore {
public:
    enum class Type { Int, Float, Text };
    // A file larger than this is not read but set aside as unreadable: a store of every key the game
    // writes is a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;
    struct Entry {
        Type type;
        std::int32_t i = 0;
        float f = 0;
        std::string s;
    };

    // Forgets what the store held and loads `file` if it exists (a missing file is an empty store and
    // true). A file that cannot be read or parsed is renamed to file + ".broken-YYYYmmdd-HHMMSS[-n]"
    // (time from gh::clock()), one error naming the file, where and why it failed and the name it was
    // kept under is logged, the store starts empty and false is returned. If it cannot even be renamed,
    // the store stays empty and refuses to save over it.
    bool open(std::filesystem::path file);
    // The reported problem of the last open(), or "".
    std::string openProblem() const { return openProblem_; }
    // Where the last open() kept an unreadable file ("" when it read fine or could not move it).
    std::filesystem::path keptAsideAs() const { return keptAside_; }
    bool isOpen() const { return opened_; }
    // Back to a never-opened, empty store; nothing is written.
    void reset();

    bool HasKey(const std::string& k) const;
    // Reads yield the default when the key is absent or holds another type.
    std::int32_t GetInt(const std::string& k, std::int32_t def = 0) const;
    float GetFloat(const std::string& k, float def = 0.f) const;
    std::string GetString(const std::string& k, const std::string& def = "") const;

    // Writes replace the key's value and type.
    void SetInt(const std::string& k, std::int32_t v);
    void SetFloat(const std::string& k, float v);
    void SetString(const std::string& k, const std::string& v);
    void DeleteKey(const std::string& k);
    void DeleteAll();

    // Writes the store to its file when it changed since the last successful save. True when the data
    // is on disk or there was nothing to do (also when never opened: the store then lives in memory
    // only). On an I/O failure it logs the file and the reason, leaves the old file as it was, keeps the
    // data in memory (a later Save retries) and returns false.
    bool Save();
    bool hasUnsavedChanges() const { return dirty_; }

    // Asks for a Save() at the end of the running frame: the engine's frame loop calls
    // saveIfRequested() as the last step of every frame, so any number of requests within a frame
    // cost one write, and the data is on disk before the next frame begins. A write that must reach
    // the disk at once (quit, going to the background) calls Save() itself.
    void requestSave() { saveRequested_ = true; }
    bool saveRequested() const { return saveRequested_; }
    // Saves when a save was requested since the last one; clears the request. The result is Save()'s
    // (true when nothing was requested).
    bool saveIfRequested();
    // Files written by Save() since the process started (each is one atomic replacement).
    std::uint64_t writeCount() const { return writes_; }

    const std::map<std::string, Entry>& entries() const { return entries_; }
    const std::filesystem::path& file() const { return file_; }

    // The entry stored under `key`, or null.
    const Entry* find(const std::string& key) const;
    // An entry as log lines quote it: "the int 3", "the float 2.5", "the text 'x'".
    static std::string describe(const Entry& e);
    // Logs one error about the value under `key`: <file>: "<key>": <problem> (the file's path, or
    // "preferences" while the store has none).
    void reportBadValue(std::string_view key, std::string_view problem) const;
    // The store's file path as text, or "preferences" while it has none.
    std::string name() const;

private:
    void put(const std::string& k, Entry e);
    void setAside(const std::string& reason);

    std::filesystem::path file_;
    std::map<std::string, Entry> entries_;
    std::string openProblem_;
    std::filesystem::path keptAside_;
    bool opened_ = false;
    bool dirty_ = false;
    bool blocked_ = false;  // an unreadable file could not be set aside; saving would destroy it
    bool saveRequested_ = false;
    std::uint64_t writes_ = 0;
};

// The process-wide store; lives for the whole run. The application opens it in the data directory.
PreferenceStore& prefs();

}  // namespace gh
