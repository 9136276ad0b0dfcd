#include "platform/ui/PictureId.h"

#include <array>
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace gh {
namespace {

// Names in chunks that never move once made, so that reading a name by its index needs no lock.
constexpr std::uint32_t kChunkBits = 10, kChunkSize = 1u << kChunkBits, kChunks = 1024;

struct Table {
    std::mutex lock;
    std::unordered_map<std::string_view, std::uint32_t> index;  // views into the chunks
    std::array<std::atomic<std::string*>, kChunks> chunks{};
    std::uint32_t count = 1;  // 0 is the empty name
    std::string empty;

    const std::string& name(std::uint32_t i) const {
        if (i == 0) return empty;
        return chunks[i >> kChunkBits].load(std::memory_order_acquire)[i & (kChunkSize - 1)];
    }

    std::uint32_t intern(std::string_view name) {
        if (name.empty()) return 0;
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = index.find(name); it != index.end()) return it->second;
        const std::uint32_t i = count;
        assert(i >> kChunkBits < kChunks && "PictureId: more picture names than the table holds");
        if (i >> kChunkBits >= kChunks) return 0;
        std::string* chunk = chunks[i >> kChunkBits].load(std::memory_order_relaxed);
        if (!chunk) {
            chunk = new std::string[kChunkSize];
            chunks[i >> kChunkBits].store(chunk, std::memory_order_release);
        }
        std::string& slot = chunk[i & (kChunkSize - 1)];
        slot.assign(name);
        index.emplace(std::string_view(slot), i);
        ++count;
        return i;
    }
};

// Never destroyed: ids may be used by static objects torn down after any other static.
Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

PictureId::PictureId(std::string_view name) : index_(table().intern(name)) {}

const std::string& PictureId::name() const { return table().name(index_); }

std::ostream& operator<<(std::ostream& out, PictureId id) { return out << '"' << id.name() << '"'; }

}  // namespace gh
