/*
 * Reads command fields by checking in a fixed order: present and not null, then of the right type,
 * then in range. The single-value reads write their output only after the last check, so a failed
 * read leaves the caller's default alone. The optional forms succeed at once on an absent field
 * and otherwise apply the same checks. All reads of one Args write to the same borrowed error
 * text.
 */
#include "app/DriverArgs.h"

#include <cmath>

namespace gh {

namespace {
// Integers may come as 3 or 3.0 (scripts computed by other tools write either).
bool asInteger(const nlohmann::ordered_json& j, std::int64_t& out) {
    if (j.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in the conversion below, so it is
        // refused first.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Refuses fractions and non-finite values; the 9.0e18 limit lies below 2^63 (about
        // 9.22e18), so the cast cannot overflow. 3.0 gives 3, 3.5 fails.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e18) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}
}  // namespace

bool Args::missing(const char* key) {
    error_ = std::string("'") + key + "' is required";
    return false;
}

// Quotes the offending value, so the key must exist: reading an absent key from a const json
// object is undefined. Callers test has() first.
bool Args::wrong(const char* key, const char* expected) {
    error_ = std::string("'") + key + "' must be " + expected + ", not " + cmd_[key].dump();
    return false;
}

bool Args::text(const char* key, std::string& out) {
    if (!has(key)) return missing(key);
    if (!cmd_[key].is_string()) return wrong(key, "a text");
    out = cmd_[key].get<std::string>();
    return true;
}

bool Args::integer(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) {
    if (!has(key)) return missing(key);
    std::int64_t v = 0;
    if (!asInteger(cmd_[key], v)) return wrong(key, "a whole number");
    if (v < min || v > max) {
        error_ = std::string("'") + key + "' must be between " + std::to_string(min) + " and " + std::to_string(max) +
                 ", not " + std::to_string(v);
        return false;
    }
    out = v;
    return true;
}

bool Args::number(const char* key, double& out, double min, double max) {
    if (!has(key)) return missing(key);
    if (!cmd_[key].is_number()) return wrong(key, "a number");
    double v = cmd_[key].get<double>();
    // Written as a negated in-range test so that NaN, which fails every comparison, is refused
    // too.
    if (!(v >= min && v <= max)) {
        error_ = std::string("'") + key + "' is out of range: " + cmd_[key].dump();
        return false;
    }
    out = v;
    return true;
}

bool Args::optionalText(const char* key, std::string& out) { return !has(key) || text(key, out); }

bool Args::optionalInteger(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) {
    return !has(key) || integer(key, out, min, max);
}

bool Args::optionalIntegers(const char* key, std::vector<std::int64_t>& out, std::int64_t min, std::int64_t max) {
    if (!has(key)) return true;
    if (!cmd_[key].is_array()) return wrong(key, "a list of whole numbers");
    for (const auto& e : cmd_[key]) {
        std::int64_t v = 0;
        if (!asInteger(e, v) || v < min || v > max) return wrong(key, "a list of whole numbers in range");
        // Appends without clearing `out`, and elements before a bad one stay in it, so the list is
        // usable only after a true return.
        out.push_back(v);
    }
    return true;
}

bool Args::optionalNumbers(const char* key, std::vector<double>& out) {
    if (!has(key)) return true;
    if (!cmd_[key].is_array()) return wrong(key, "a list of numbers");
    for (const auto& e : cmd_[key]) {
        if (!e.is_number()) return wrong(key, "a list of numbers");
        out.push_back(e.get<double>());
    }
    return true;
}

}  // namespace gh
