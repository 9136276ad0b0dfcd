/*
 * Keeps typed preferences in a sorted map and stores them as one JSON document. open() reads the
 * file whole, parses it strictly and either takes all entries or moves the file aside and starts
 * empty. Setters change memory only and mark the store dirty when a value really differs; Save()
 * then writes everything to a temporary file and renames it over the old one. If a bad file could
 * not be moved aside, the store is blocked and Save() refuses to replace it. Most helpers report
 * failure as text, where an empty string means success.
 */
#include "platform/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/core/BitCast.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"

namespace gh {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using Entries = std::map<std::string, PreferenceStore::Entry>;

const std::string kFormatName = "griddlehouse-preferences";
constexpr int kFormatVersion = 1;

std::string errnoText(int err) { return std::strerror(err); }

// ---- text encoding -------------------------------------------------------------------------------

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow and holds the top bits.
        const std::size_t extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        if (extra == 0) return false;
        // Masks off the length marker: 0x1F, 0x0F or 0x07 for one, two or three continuation
        // bytes. For C3 A9 this leaves 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        std::uint32_t cp = c & (0x7F >> (extra + 1));
        // The sequence is cut off at the end of the string; checking here keeps the loop below
        // within bounds.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
        // C0 80, for instance, decodes to 0, which is below the 0x80 minimum for two bytes, so it
        // is refused.
        if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Used for keys and texts that are not valid UTF-8, which JSON strings cannot carry. Two
// lower-case digits per byte, high half first, which fromHex() reverses.
std::string toHex(std::string_view s) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Accepts both letter cases. An odd length or any other character gives nothing, while empty input
// gives an empty string.
std::optional<std::string> fromHex(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// ---- writing -------------------------------------------------------------------------------------

OrderedJson floatToJson(float f) {
    // JSON has no notation for these values, so they are written as strings that parseEntry()
    // turns back into floats. The sign and payload of a NaN are not kept.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // A float widens to double exactly, and the double is written in its shortest exact form.
    return static_cast<double>(f);
}

// Writes one key member and one value member, the shape parseEntry() insists on. The ordered JSON
// type keeps the key first in the output.
OrderedJson entryToJson(const std::string& key, const PreferenceStore::Entry& e) {
    OrderedJson j = OrderedJson::object();
    if (isValidUtf8(key))
        j["key"] = key;
    else
        j["keyHex"] = toHex(key);
    switch (e.type) {
        case PreferenceStore::Type::Int: j["int"] = e.i; break;
        case PreferenceStore::Type::Float: j["float"] = floatToJson(e.f); break;
        case PreferenceStore::Type::Text:
            if (isValidUtf8(e.s))
                j["text"] = e.s;
            else
                j["textHex"] = toHex(e.s);
            break;
    }
    return j;
}

// Puts each entry on a line of its own, in the map's key order, so the same entries give the same
// bytes. dump() throws on invalid UTF-8, which Save() catches.
std::string serialise(const Entries& entries) {
    std::string out = "{\"format\":\"" + kFormatName + "\",\"version\":" + std::to_string(kFormatVersion) +
                      ",\"entries\":[\n";
    bool first = true;
    for (const auto& [key, e] : entries) {
        if (!first) out += ",\n";
        first = false;
        out += entryToJson(key, e).dump();
    }
    out += "\n]}\n";
    return out;
}

// ---- reading -------------------------------------------------------------------------------------

struct ReadResult {
    bool missing = false;
    std::string text;
    std::string error;  // non-empty when the file exists but could not be read
};

// Only a regular file is read (a FIFO would block the start, a link to a device could read forever),
// and only up to a size no real store comes near.
ReadResult readWholeFile(const std::filesystem::path& file) {
    ReadResult r;
    // O_NONBLOCK lets the open return at once even for a FIFO without a writer, so that the file
    // type can be checked afterwards. Checking the open descriptor rather than the path means the
    // file tested is the file read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file or directory is the normal first start, not an error; open() treats the
        // two cases differently.
        if (errno == ENOENT || errno == ENOTDIR)
            r.missing = true;
        else
            r.error = "cannot open: " + errnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.error = "not a regular file";
        ::close(fd);
        return r;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            r.text.append(buf, static_cast<std::size_t>(n));
            // Checked after every chunk, so memory use passes the limit by at most one buffer of
            // 64 KiB. The text read so far stays in the result, which is why `error` has to be
            // looked at first.
            if (r.text.size() > PreferenceStore::kMaxFileBytes) {
                r.error = "larger than " + std::to_string(PreferenceStore::kMaxFileBytes) + " bytes";
                break;
            }
        } else if (n == 0) {
            // End of file. An interrupted read matches neither this branch nor the next one and
            // simply goes round the loop again.
            break;
        } else if (errno != EINTR) {
            r.error = "cannot read (after " + std::to_string(r.text.size()) + " bytes): " + errnoText(errno);
            break;
        }
    }
    ::close(fd);
    return r;
}

using ParseOutcome = std::variant<Entries, std::string>;  // the entries, or where and why it failed

std::optional<std::string> jsonText(const Json& j) {
    if (!j.is_string()) return std::nullopt;
    return j.get<std::string>();
}

// One entry; returns "" and fills key/entry, or the reason it is not an entry.
std::string parseEntry(const Json& j, std::string& key, PreferenceStore::Entry& entry) {
    if (!j.is_object()) return "not an object";
    // Counted because the members may come in any order, and because "key" with "keyHex", or "int"
    // with "text", must not both appear in one entry.
    int keys = 0, values = 0;
    for (const auto& [name, v] : j.items()) {
        if (name == "key" || name == "keyHex") {
            ++keys;
            const auto text = jsonText(v);
            // Anything but a JSON string is refused; the plain form is taken as it is and the hex
            // form is decoded to raw bytes.
            const auto decoded = !text ? std::nullopt : name == "key" ? text : fromHex(*text);
            if (!decoded) return "\"" + name + "\" is not a " + (name == "key" ? "text" : "hex text");
            key = *decoded;
        } else if (name == "int") {
            ++values;
            if (!v.is_number_integer()) return "\"int\" is not an integer";
            // Unsigned and signed numbers are tested apart, because an unsigned value above the
            // signed 64-bit range would turn negative if read as signed. 3000000000 is refused
            // here, as it exceeds 2147483647.
            const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                                                     : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                           v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
            if (!fits) return "\"int\" " + v.dump() + " is outside the 32-bit range";
            entry = {PreferenceStore::Type::Int, static_cast<std::int32_t>(v.get<std::int64_t>()), 0.f, {}};
        } else if (name == "float") {
            ++values;
            float f = 0;
            if (v.is_number()) {
                const double d = v.get<double>();
                // Tested as a double before narrowing, since converting an out-of-range double to
                // float is undefined behaviour. 1e39 is refused, for example.
                if (std::abs(d) > std::numeric_limits<float>::max()) return "\"float\" " + v.dump() + " is outside the float range";
                f = static_cast<float>(d);
            } else if (v == "nan") {
                f = std::numeric_limits<float>::quiet_NaN();
            } else if (v == "inf" || v == "-inf") {
                f = v == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            } else {
                return "\"float\" is not a number";
            }
            entry = {PreferenceStore::Type::Float, 0, f, {}};
        } else if (name == "text" || name == "textHex") {
            ++values;
            const auto text = jsonText(v);
            const auto decoded = !text ? std::nullopt : name == "text" ? text : fromHex(*text);
            if (!decoded) return "\"" + name + "\" is not a " + (name == "text" ? "text" : "hex text");
            entry = {PreferenceStore::Type::Text, 0, 0.f, *decoded};
        } else {
            return "unknown member \"" + name + "\"";
        }
    }
    if (keys != 1) return "needs exactly one \"key\"";
    if (values != 1) return "needs exactly one of \"int\", \"float\", \"text\"";
    return "";
}

// A store is three levels deep (document, entries, entry); anything much deeper is not a store, and
// refusing it while parsing keeps a hostile file from overflowing the stack of whatever walks it later.
constexpr int kMaxStoreDepth = 16;

// Returns the entries or the first problem found, never a partial result, so one bad entry rejects
// the whole store.
ParseOutcome parseStore(const std::string& text) {
    Json doc;
    bool tooDeep = false;
    // Called by the parser as it goes. Once the depth is exceeded it keeps returning false, which
    // makes the parser discard values instead of building them.
    auto limit = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxStoreDepth) tooDeep = true;
        return !tooDeep;
    };
    try {
        doc = Json::parse(text, limit);
    } catch (const Json::parse_error& e) {
        // Tested first, as the nesting is the more useful reason when the text also has a syntax
        // error.
        if (tooDeep) return "nested more than " + std::to_string(kMaxStoreDepth) + " levels deep";
        // The parser's message already says "parse error at line L, column C: why"; keep from "line".
        const std::string what = e.what();
        const std::string marker = "parse error at ";
        const std::size_t at = what.find(marker);
        if (at != std::string::npos) return what.substr(at + marker.size());
        return "byte " + std::to_string(e.byte) + ": " + what;
    } catch (const Json::exception& e) {
        // A number beyond the range of a double, such as 1e400.
        return std::string("unusable value: ") + e.what();
    }
    // Discarding values does not make the parser throw, so a well-formed but too deep document
    // arrives here.
    if (tooDeep) return "nested more than " + std::to_string(kMaxStoreDepth) + " levels deep";
    if (!doc.is_object()) return std::string("top level: not a JSON object");
    const auto format = doc.find("format");
    if (format == doc.end() || *format != kFormatName) return "top level: \"format\" is not \"" + kFormatName + "\"";
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || *version != kFormatVersion)
        return "top level: unsupported \"version\" " + (version == doc.end() ? std::string("(missing)") : version->dump());
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) return std::string("top level: no \"entries\" array");

    Entries entries;
    for (std::size_t n = 0; n < list->size(); ++n) {
        std::string key;
        PreferenceStore::Entry entry{PreferenceStore::Type::Int, 0, 0.f, {}};
        const std::string why = parseEntry((*list)[n], key, entry);
        // Entries are numbered from 1 in messages.
        if (!why.empty()) return "entry " + std::to_string(n + 1) + ": " + why;
        // Compares decoded keys, so "key" and "keyHex" spelling the same bytes also count as
        // duplicates.
        if (!entries.emplace(key, entry).second) return "entry " + std::to_string(n + 1) + ": duplicate key \"" + key + "\"";
    }
    return entries;
}

// ---- atomic replacement --------------------------------------------------------------------------

bool writeAll(int fd, std::string_view data) {
    // write() may take just part of the data or be interrupted by a signal, so it is repeated with
    // what remains. On false, errno still holds the cause for the caller's message.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Returns "" on success or what failed.
std::string replaceFileAtomically(const std::filesystem::path& file, std::string_view data) {
    // Creates the directory if needed, writes and syncs a temporary file beside the target, then
    // renames it over the target. Being in the same directory keeps the rename within one file
    // system, where it replaces the file in one step, so a reader sees the old content or the new.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create directory '" + dir.string() + "': " + ec.message();

    // One fixed temporary name: a save interrupted by a crash leaves at most this one file behind,
    // and the next save reuses it.
    std::filesystem::path temp = file;
    temp += ".tmp";
    // O_TRUNC clears whatever an interrupted save left under this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create '" + temp.string() + "': " + errnoText(errno);
    std::string failure;
    if (!writeAll(fd, data))
        failure = "cannot write '" + temp.string() + "': " + errnoText(errno);
    else if (::fsync(fd) != 0)
        failure = "cannot sync '" + temp.string() + "': " + errnoText(errno);
    // The descriptor is closed in every case, but an earlier failure keeps its message. The rename
    // comes after the sync and the close, so a file that was not fully written does not replace
    // the old one.
    if (::close(fd) != 0 && failure.empty()) failure = "cannot close '" + temp.string() + "': " + errnoText(errno);
    if (failure.empty() && std::rename(temp.c_str(), file.c_str()) != 0)
        failure = "cannot rename '" + temp.string() + "' over it: " + errnoText(errno);
    // After a failure the target is untouched and just the temporary file is removed.
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }

    // The rename is only durable once the directory entry is on disk.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file is already in place, so a problem with the directory is at most
    // logged and does not fail the save. EINVAL is what a file system without directory sync
    // returns.
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0 && errno != EINVAL)
            logger().warning("Preferences: cannot sync directory '" + dir.string() + "': " + errnoText(errno));
        ::close(dirFd);
    }
    return "";
}

// Local part of the name for a file set aside: date, hyphen and time without separators, 15
// characters for a four-digit year.
std::string asideStamp() {
    const DateTime t = gh::clock().now();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(), t.hour(), t.minute(),
                  t.second());
    return buf;
}

bool sameValue(const PreferenceStore::Entry& a, const PreferenceStore::Entry& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PreferenceStore::Type::Int: return a.i == b.i;
        // Comparing bits lets a NaN equal itself, so storing it again does not dirty the store,
        // while 0.0 and -0.0 count as different.
        case PreferenceStore::Type::Float: return bitCast<std::uint32_t>(a.f) == bitCast<std::uint32_t>(b.f);
        case PreferenceStore::Type::Text: return a.s == b.s;
    }
    return false;
}

}  // namespace

// Switches the store to `file`, dropping whatever was in memory, unsaved changes included. True
// means loaded, or no file yet; false means the file was unusable. The store can be used either
// way, starting empty unless entries were loaded.
bool PreferenceStore::open(std::filesystem::path file) {
    reset();
    file_ = std::move(file);
    opened_ = true;

    ReadResult read = readWholeFile(file_);
    if (read.missing) return true;
    if (!read.error.empty()) {
        setAside(read.error);
        return false;
    }
    ParseOutcome parsed = parseStore(read.text);
    if (auto* why = std::get_if<std::string>(&parsed)) {
        setAside(*why);
        return false;
    }
    entries_ = std::move(std::get<Entries>(parsed));
    return true;
}

// Renames the unusable file to a free name next to it, so that the next save cannot overwrite it.
// The message is both kept in `openProblem_` and logged.
void PreferenceStore::setAside(const std::string& reason) {
    const std::string base = file_.string() + ".broken-" + asideStamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    // exists() follows links and reports a dangling one as absent, so links are tested separately;
    // the rename would otherwise replace it. Taken names get "-1", "-2" and so on.
    for (int n = 1; std::filesystem::exists(aside, ec) || std::filesystem::is_symlink(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // The bad file still has its name, so Save() must not write there; the flag lasts until
        // the next reset().
        blocked_ = true;
        openProblem_ = "Preferences file '" + file_.string() + "' is unreadable (" + reason +
                       ") and could not be set aside (" + ec.message() +
                       "); starting with empty preferences that will not be saved over it";
    } else {
        openProblem_ = "Preferences file '" + file_.string() + "' is unreadable (" + reason + "); kept as '" +
                       aside.string() + "'; starting with empty preferences";
        keptAside_ = aside;
    }
    logger().error(openProblem_);
}

// Returns to the state before open(). `writes_` is left alone, so it goes on counting across
// files.
void PreferenceStore::reset() {
    file_.clear();
    entries_.clear();
    openProblem_.clear();
    keptAside_.clear();
    opened_ = false;
    dirty_ = false;
    blocked_ = false;
    saveRequested_ = false;
}

bool PreferenceStore::HasKey(const std::string& k) const { return entries_.count(k) != 0; }

// The type must match exactly: nothing is converted, so a key that holds a float or a text gives
// `def`, just like an absent key. The other two getters work the same way.
std::int32_t PreferenceStore::GetInt(const std::string& k, std::int32_t def) const {
    const auto it = entries_.find(k);
    return it != entries_.end() && it->second.type == Type::Int ? it->second.i : def;
}

float PreferenceStore::GetFloat(const std::string& k, float def) const {
    const auto it = entries_.find(k);
    return it != entries_.end() && it->second.type == Type::Float ? it->second.f : def;
}

std::string PreferenceStore::GetString(const std::string& k, const std::string& def) const {
    const auto it = entries_.find(k);
    return it != entries_.end() && it->second.type == Type::Text ? it->second.s : def;
}

// All setters end here. A new key or a changed value or type marks the store dirty; writing the
// same value again does not, which spares a later Save() the disk access.
void PreferenceStore::put(const std::string& k, Entry e) {
    // `e` is passed as an lvalue and copied on insertion, so it is still intact for the comparison
    // and the move below.
    auto [it, inserted] = entries_.try_emplace(k, e);
    if (inserted) {
        dirty_ = true;
    } else if (!sameValue(it->second, e)) {
        it->second = std::move(e);
        dirty_ = true;
    }
}

void PreferenceStore::SetInt(const std::string& k, std::int32_t v) { put(k, Entry{Type::Int, v, 0.f, {}}); }
void PreferenceStore::SetFloat(const std::string& k, float v) { put(k, Entry{Type::Float, 0, v, {}}); }
void PreferenceStore::SetString(const std::string& k, const std::string& v) { put(k, Entry{Type::Text, 0, 0.f, v}); }

void PreferenceStore::DeleteKey(const std::string& k) {
    if (entries_.erase(k) != 0) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    // Has to be tested before clearing, so that emptying an already empty store causes no write.
    if (!entries_.empty()) dirty_ = true;
    entries_.clear();
}

// Writes the whole store if something changed. True also covers the cases with nothing to do: not
// opened, or not dirty. After a failure the store stays dirty, so a later call tries again.
bool PreferenceStore::Save() {
    // Cleared before the outcome is known, so a failed save is not repeated by saveIfRequested()
    // until another request is made.
    saveRequested_ = false;
    if (!opened_ || !dirty_) return true;
    // Comes after the dirty test, so a blocked store reports failure just when there are changes
    // that would be lost.
    if (blocked_) return false;
    std::string data;
    try {
        data = serialise(entries_);
    } catch (const Json::exception& e) {
        // Only reachable if a text slipped past the UTF-8 check; the file is left as it was.
        logger().error("Preferences file '" + file_.string() + "' was not saved: " + e.what());
        return false;
    }
    const std::string failure = replaceFileAtomically(file_, data);
    if (!failure.empty()) {
        logger().error("Preferences file '" + file_.string() + "' was not saved: " + failure +
                       "; the values stay in memory");
        return false;
    }
    // Reached only after the rename has succeeded; `writes_` counts completed writes, not calls.
    dirty_ = false;
    ++writes_;
    return true;
}

bool PreferenceStore::saveIfRequested() { return saveRequested_ ? Save() : true; }

// The shared store is built on the first call, so code running during static initialisation can
// use it too.
PreferenceStore& prefs() {
    static PreferenceStore instance;
    return instance;
}

// The pointer refers into the map: it stays valid while other keys are added, but not after its
// own key is deleted or the store is cleared or reopened. Setting the key again changes the entry
// in place.
const PreferenceStore::Entry* PreferenceStore::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// Words a value for use inside a message, with its type named, so that the int 1 and the text '1'
// can be told apart.
std::string PreferenceStore::describe(const Entry& e) {
    switch (e.type) {
        case Type::Int: return "the int " + std::to_string(e.i);
        case Type::Float: return "the float " + shortestText(e.f);
        case Type::Text: return "the text '" + e.s + "'";
    }
    return "a value";
}

// Falls back to a general word as long as no file has been opened, so messages always have a
// subject.
std::string PreferenceStore::name() const { return file_.empty() ? std::string("preferences") : file_.string(); }

void PreferenceStore::reportBadValue(std::string_view key, std::string_view problem) const {
    logger().error(name() + ": \"" + std::string(key) + "\": " + std::string(problem));
}

}  // namespace gh
