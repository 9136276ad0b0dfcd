// The date-time parser on any text. Properties: no crash; whatever parses formats back to the same
// moment and, with 'T', to the same text; every field of a parsed moment is within its range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/core/Clock.h"

using namespace gh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<DateTime> t = parseDateTime(text);
    if (!t) return 0;
    FUZZ_CHECK(t->year() >= 1 && t->year() <= 9999, "year out of range");
    FUZZ_CHECK(t->month() >= 1 && t->month() <= 12, "month out of range");
    FUZZ_CHECK(t->day() >= 1 && t->day() <= 31, "day out of range");
    FUZZ_CHECK(t->hour() >= 0 && t->hour() <= 23 && t->minute() >= 0 && t->minute() <= 59 && t->second() >= 0 &&
                   t->second() <= 59,
               "time of day out of range");
    const std::string formatted = formatDateTime(*t);
    const std::optional<DateTime> back = parseDateTime(formatted);
    FUZZ_CHECK(back && *back == *t, "a parsed moment does not read back from its text");
    std::string withT(text);
    if (withT.size() > 10 && withT[10] == ' ') withT[10] = 'T';
    FUZZ_CHECK(formatted == withT, "a parsed text is not the moment's own text");
    const std::optional<DateTime> civil =
        DateTime::fromCivil(t->year(), t->month(), t->day(), t->hour(), t->minute(), t->second());
    FUZZ_CHECK(civil && *civil == *t, "the fields do not build the same moment");
    return 0;
}
