#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <type_traits>

namespace gh {

namespace {

// ---- Shortest text.

// A value's decimal digits (no leading or trailing zeros) and the power of ten of the first one:
// 0.0125 is {"125", -2}.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

template <class T>
T readBack(const char* text) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

Decimal stripped(Decimal d) {
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Splits printf's "d.ddde±x" into digits (all of them) and exponent.
Decimal fromScientific(const char* text) {
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = *p ? std::atoi(p + 1) : 0;
    return d;
}

std::string scientificText(const Decimal& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = d.exponent < 0 ? -d.exponent : d.exponent;
    s += d.exponent < 0 ? "e-" : "e+";
    if (e < 10) s += '0';
    return s + std::to_string(e);
}

// The next decimal of the same length up: {"19", 0} -> {"20", 0}, {"99", 0} -> {"10", 1}.
Decimal nextUp(Decimal d) {
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.exponent;
    } else {
        ++d.digits[static_cast<std::size_t>(i)];
    }
    return d;
}

template <class T>
bool readsBackAs(const Decimal& d, T value) {
    return readBack<T>(scientificText(d).c_str()) == value;
}

// The fewest digits that read back as the (positive, finite, non-zero) value; of those, the nearest
// to it. printf's rounding gives the nearest of each length; just above a power of two the gap below
// is half the gap above, so the next one up may read back where the nearest does not.
template <class T>
Decimal shortestDecimal(T value) {
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char buf[64];
    for (int digits = 1; digits < kMaxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        const Decimal nearest = fromScientific(buf);
        if (readsBackAs(nearest, value)) return stripped(nearest);
        const Decimal up = nextUp(nearest);
        if (readsBackAs(up, value)) return stripped(up);
    }
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, static_cast<double>(value));
    return stripped(fromScientific(buf));
}

// Fixed notation of the shortest digits; a whole number is written out exactly, as printf's %f does.
std::string fixedText(const Decimal& d, double value) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= n - 1) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    if (d.exponent >= 0) return d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1) + "." +
                                d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
    return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
}

std::size_t fixedLength(const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent >= n - 1) return static_cast<std::size_t>(d.exponent) + 1;
    if (d.exponent >= 0) return static_cast<std::size_t>(n) + 1;
    return static_cast<std::size_t>(n + 1 - d.exponent);
}

template <class T>
std::string portableShortest(T value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const T magnitude = std::fabs(value);
    const Decimal d = shortestDecimal(magnitude);
    const std::string scientific = scientificText(d);
    if (fixedLength(d) <= scientific.size()) return sign + fixedText(d, static_cast<double>(magnitude));
    return sign + scientific;
}

template <class T>
std::string shortest(T value) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec == std::errc()) return std::string(buf, end);
#endif
    return portableShortest(value);
}

// ---- Reading.

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// "nan" with an optional "(chars)" of letters, digits and '_', or "inf" / "infinity": the whole text.
bool isSpecial(std::string_view t) {
    if (startsWithNoCase(t, "infinity")) return t.size() == 8;
    if (startsWithNoCase(t, "inf")) return t.size() == 3;
    if (!startsWithNoCase(t, "nan")) return false;
    t.remove_prefix(3);
    if (t.empty()) return true;
    if (t.front() != '(' || t.back() != ')') return false;
    for (char c : t.substr(1, t.size() - 2))
        if (!(isDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Digits with an optional point ("12", "1.", ".5", "1.5"), then an optional exponent: the whole text.
// Says whether any digit of the mantissa is not zero.
bool isDecimal(std::string_view t, bool& nonZero) {
    std::size_t i = 0, digits = 0;
    nonZero = false;
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits) nonZero |= t[i] != '0';
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits) nonZero |= t[i] != '0';
    if (digits == 0) return false;
    if (i == t.size()) return true;
    if (t[i] != 'e' && t[i] != 'E') return false;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!isDigit(t[i])) return false;
    return true;
}

template <class T>
std::optional<T> portableRead(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    bool nonZero = false;
    const bool special = isSpecial(body);
    if (!special && !isDecimal(body, nonZero)) return std::nullopt;
    const std::string copy(text);
    const T value = readBack<T>(copy.c_str());
    if (!special && (std::isinf(value) || (nonZero && value == 0))) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> read(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    T value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
#else
    return portableRead<T>(text);
#endif
}

}  // namespace

std::string shortestText(float value) { return shortest(value); }
std::string shortestText(double value) { return shortest(value); }
std::optional<double> readDouble(std::string_view text) { return read<double>(text); }
std::optional<float> readFloat(std::string_view text) { return read<float>(text); }

namespace detail {
std::string portableShortestText(float value) { return portableShortest(value); }
std::string portableShortestText(double value) { return portableShortest(value); }
std::optional<double> portableReadDouble(std::string_view text) { return portableRead<double>(text); }
std::optional<float> portableReadFloat(std::string_view text) { return portableRead<float>(text); }
}  // namespace detail

}  // namespace gh
