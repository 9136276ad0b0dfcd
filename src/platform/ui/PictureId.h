#pragma once
// PictureId: a picture name interned once for the whole process, so that a frame's draw list names
// its pictures by a number: copying, comparing and hashing one is an integer operation, and the
// renderer's caches are keyed by it.
//
// The table only grows (a picture name is a short path; a game names about a thousand). Index 0 is the
// empty name ("no picture"). Interning takes a lock; name() of an id does not (entries never move).
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace gh {

class PictureId {
public:
    PictureId() = default;
    // Interns the name (implicit: a name stands for its picture wherever an id is asked for).
    PictureId(std::string_view name);  // NOLINT(google-explicit-constructor)
    PictureId(const std::string& name) : PictureId(std::string_view(name)) {}  // NOLINT
    PictureId(const char* name) : PictureId(std::string_view(name)) {}         // NOLINT

    const std::string& name() const;
    bool empty() const { return index_ == 0; }
    std::uint32_t index() const { return index_; }

    friend bool operator==(PictureId a, PictureId b) { return a.index_ == b.index_; }
    friend bool operator==(PictureId a, std::string_view name) { return a.name() == name; }
    friend bool operator==(PictureId a, const char* name) { return a.name() == name; }
    friend std::ostream& operator<<(std::ostream& out, PictureId id);

private:
    std::uint32_t index_ = 0;
};

}  // namespace gh
