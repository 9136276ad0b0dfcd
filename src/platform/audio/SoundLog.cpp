/*
 * Appends sound events to one shared list, which readers view in place or take whole.
 */
#include "platform/audio/SoundLog.h"

namespace gh {

namespace {
std::vector<SoundEvent>& log() {
    static std::vector<SoundEvent> events;
    return events;
}
constexpr size_t kMaxEvents = 10000;  // a long unattended run keeps only the recent past
}  // namespace

void recordSound(std::string op, std::string source, std::string action) {
    auto& l = log();
    // At 10000 entries the oldest 5000 go together, so the survivors shift once per 5000 calls.
    if (l.size() >= kMaxEvents) l.erase(l.begin(), l.begin() + kMaxEvents / 2);
    l.push_back({std::move(op), std::move(source), std::move(action)});
}

std::vector<SoundEvent> takeSoundEvents() {
    std::vector<SoundEvent> out;
    // The swap empties the log without copying events.
    out.swap(log());
    return out;
}

const std::vector<SoundEvent>& soundEvents() { return log(); }

}  // namespace gh
