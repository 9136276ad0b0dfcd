#pragma once
// Args: typed reads of the fields of one driver command, each failing with a message that names the
// field and what it should have been. Reads never throw; a failed read sets the error and returns
// false so a handler can give up with `if (!a.text("path", p)) return false;`.
//
// Lifetime: borrows the command and the error text for the handler's duration.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

class Args {
public:
    Args(const nlohmann::ordered_json& cmd, std::string& error) : cmd_(cmd), error_(error) {}

    bool has(const char* key) const { return cmd_.contains(key) && !cmd_[key].is_null(); }

    // Required fields.
    bool text(const char* key, std::string& out);
    bool integer(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max);
    bool number(const char* key, double& out, double min, double max);

    // Optional fields: absent (or null) leaves `out` as it is and succeeds.
    bool optionalText(const char* key, std::string& out);
    bool optionalInteger(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max);
    bool optionalIntegers(const char* key, std::vector<std::int64_t>& out, std::int64_t min, std::int64_t max);
    bool optionalNumbers(const char* key, std::vector<double>& out);

private:
    bool missing(const char* key);
    bool wrong(const char* key, const char* expected);

    const nlohmann::ordered_json& cmd_;
    std::string& error_;
};

}  // namespace gh
