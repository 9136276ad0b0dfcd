#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gh {
namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
std::uint64_t bitsOf(double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
float floatOf(std::uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
double doubleOf(std::uint64_t u) {
    double d = 0;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Both the text the game writes and the portable version the browser build uses.
TEST(NumberText, ShortestTextOfFloatsAndDoubles) {
    struct FloatCase {
        float v;
        const char* text;
    };
    const float fmax = std::numeric_limits<float>::max(), fmin = std::numeric_limits<float>::min();
    const float fden = std::numeric_limits<float>::denorm_min();
    for (const FloatCase& c : std::vector<FloatCase>{
             {0.f, "0"}, {-0.f, "-0"}, {1.f, "1"}, {-1.5f, "-1.5"}, {0.1f, "0.1"}, {0.001f, "0.001"},
             {0.0001f, "1e-04"}, {1e-5f, "1e-05"}, {100.f, "100"}, {1e10f, "1e+10"}, {123456789.f, "123456792"},
             {33554432.f, "33554432"}, {1.2345678e20f, "1.2345678e+20"}, {0.3f, "0.3"}, {2.5f, "2.5"},
             {16.666666f, "16.666666"}, {fmax, "3.4028235e+38"}, {fmin, "1.1754944e-38"}, {fden, "1e-45"},
             {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
             {std::numeric_limits<float>::quiet_NaN(), "nan"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestText(c.v), c.text);
        EXPECT_EQ(detail::portableShortestText(c.v), c.text);
    }
    struct DoubleCase {
        double v;
        const char* text;
    };
    for (const DoubleCase& c : std::vector<DoubleCase>{
             {0.0, "0"}, {-0.0, "-0"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"}, {1e21, "1e+21"},
             {1e23, "1e+23"}, {123456789012345678e3, "123456789012345683968"}, {9007199254740993.0, "9007199254740992"},
             {5e-324, "5e-324"}, {1.5e15, "1.5e+15"}, {1e-100, "1e-100"}, {-2.5e300, "-2.5e+300"},
             {std::numeric_limits<double>::max(), "1.7976931348623157e+308"}, {0.1f, "0.10000000149011612"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortestText(c.v), c.text);
        EXPECT_EQ(detail::portableShortestText(c.v), c.text);
    }
}

TEST(NumberText, ReadsWholeNumbersInTheGeneralFormat) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : std::vector<Case>{{"0", 0.0}, {"-12.5", -12.5}, {"1.", 1.0}, {".5", 0.5}, {"1E5", 1e5},
                                          {"-.5e-3", -0.0005}, {"00012", 12.0}, {"2.5e+2", 250.0},
                                          {"3.4028234e38", 3.4028234e38}}) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(readDouble(c.text), c.value);
        ASSERT_EQ(detail::portableReadDouble(c.text), c.value);
        EXPECT_EQ(readFloat(c.text), static_cast<float>(c.value));
        EXPECT_EQ(detail::portableReadFloat(c.text), static_cast<float>(c.value));
    }
    EXPECT_EQ(readDouble("1.7976931348623157e308"), std::numeric_limits<double>::max());
    EXPECT_EQ(detail::portableReadDouble("1.7976931348623157e308"), std::numeric_limits<double>::max());
    // Negative zero keeps its sign; the special values are read.
    for (auto read : {+[](std::string_view t) { return readDouble(t); },
                      +[](std::string_view t) { return detail::portableReadDouble(t); }}) {
        ASSERT_TRUE(read("-0"));
        EXPECT_TRUE(std::signbit(*read("-0")));
        EXPECT_TRUE(std::isinf(*read("inf")) && *read("-INFINITY") < 0);
        EXPECT_TRUE(std::isnan(*read("nan")) && std::isnan(*read("NaN(x_1)")));
    }
    // A float is rounded from the text, not through a double: this text lies just above the halfway
    // point between two floats, while its nearest double lies on it (and would round to even).
    EXPECT_EQ(readFloat("1.00000005960464477550"), floatOf(0x3f800001u));
    EXPECT_EQ(detail::portableReadFloat("1.00000005960464477550"), floatOf(0x3f800001u));
}

TEST(NumberText, RefusesBadTextAndValuesOutOfRange) {
    for (const char* text : {"", "-", "+1", " 1", "1 ", "1e", "1e+", "1.5e3x", "0x10", "infin", "nanx", "nan(a-b)", ".",
                             "-.", "e5", "1..2", "1e400", "-1e400", "1e-400", "--1", "١"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readDouble(text));
        EXPECT_FALSE(detail::portableReadDouble(text));
        EXPECT_FALSE(readFloat(text));
        EXPECT_FALSE(detail::portableReadFloat(text));
    }
    // In a double's range but not a float's: too large, or so small it would read as zero. A float
    // below the smallest normal one still reads.
    for (const char* text : {"1e39", "3.4028236e38", "1e-50", "4e-320"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(readDouble(text));
        EXPECT_FALSE(readFloat(text));
        EXPECT_FALSE(detail::portableReadFloat(text));
    }
    EXPECT_EQ(detail::portableReadFloat("1e-40"), readFloat("1e-40"));
    EXPECT_TRUE(readFloat("1e-40"));
}

// Random bit patterns over every binary exponent, and the powers of two (where the gap to the value
// below is half the gap above).
std::vector<float> sampleFloats() {
    std::vector<float> out;
    std::mt19937_64 bits(20261225);
    for (int i = 0; i < 40000; ++i) out.push_back(floatOf(static_cast<std::uint32_t>(bits())));
    for (int e = -149; e <= 127; ++e) out.push_back(std::ldexp(1.f, e));
    return out;
}
std::vector<double> sampleDoubles() {
    std::vector<double> out;
    std::mt19937_64 bits(20261226);
    for (int i = 0; i < 40000; ++i) out.push_back(doubleOf(bits()));
    for (int e = -1074; e <= 1023; ++e) out.push_back(std::ldexp(1.0, e));
    return out;
}

// Every float and double written reads back as itself (bit for bit: negative zero too).
TEST(NumberText, TextReadsBackAsTheSameValue) {
    for (float f : sampleFloats()) {
        if (!std::isfinite(f)) continue;
        for (const std::string& t : {shortestText(f), detail::portableShortestText(f)}) {
            auto back = detail::portableReadFloat(t);
            ASSERT_TRUE(back) << t;
            ASSERT_EQ(bitsOf(*back), bitsOf(f)) << t;
            ASSERT_EQ(readFloat(t), back) << t;
        }
    }
    for (double d : sampleDoubles()) {
        if (!std::isfinite(d)) continue;
        for (const std::string& t : {shortestText(d), detail::portableShortestText(d)}) {
            auto back = detail::portableReadDouble(t);
            ASSERT_TRUE(back) << t;
            ASSERT_EQ(bitsOf(*back), bitsOf(d)) << t;
            ASSERT_EQ(readDouble(t), back) << t;
        }
    }
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has the floating-point calls, the portable versions (which the browser
// build uses) give the very same text.
TEST(NumberText, PortableTextIsTheStandardLibrarysText) {
    auto standard = [](auto v) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc() ? std::string(buf, end) : std::string("?");
    };
    for (float f : sampleFloats()) {
        if (std::isnan(f)) continue;
        ASSERT_EQ(detail::portableShortestText(f), standard(f)) << bitsOf(f);
    }
    for (double d : sampleDoubles()) {
        if (std::isnan(d)) continue;
        ASSERT_EQ(detail::portableShortestText(d), standard(d)) << bitsOf(d);
    }
}
#endif

}  // namespace
}  // namespace gh
