#pragma once
// Number text: the one way floats and doubles become text and text becomes a float or a double.
//
// shortestText gives the shortest text that reads back to the same value, in fixed notation where that
// is no longer than scientific ("0.001", "100", "123456792", "1e-04", "1.5e+15", "-0", "inf", "nan") —
// exactly what std::to_chars(first, last, value) writes. readDouble / readFloat take a whole text in
// std::from_chars' general format ("-12.5", ".5", "1E5", "inf", "nan"; no leading '+', white space or
// hex) and give nothing for anything else, trailing characters included, or for a value out of the
// type's range ("1e400", and "1e-400" that would read as zero).
//
// Standard libraries without the floating-point <charconv> calls (the one Emscripten ships) use the
// portable versions below, built on the C library's correctly rounded printf and strtod; they give the
// same text and values as the standard calls.
#include <optional>
#include <string>
#include <string_view>

namespace gh {

std::string shortestText(float value);
std::string shortestText(double value);

std::optional<double> readDouble(std::string_view text);
std::optional<float> readFloat(std::string_view text);

namespace detail {
std::string portableShortestText(float value);
std::string portableShortestText(double value);
std::optional<double> portableReadDouble(std::string_view text);
std::optional<float> portableReadFloat(std::string_view text);
}  // namespace detail

}  // namespace gh
