/*
 * Converts scene values, typed or written as text, into C++ field values. The parse functions trim
 * blanks and signal failure only by returning false, while the fromValue functions build on them
 * and add an error text. Vectors and colour lists share floatsFrom, which bridges the text, list
 * and single-number forms. Object references go through resolveObjectPath. Numeric fromValue
 * functions parse into a local first, because a failed parse may already have written its output.
 */
#include "platform/scene/FieldTraits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/scene/Engine.h"

namespace gh {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts minCount to N numbers and writes only as many entries of out as were given, so the
// caller's preset values survive in the rest.
template <size_t N>
bool floatsFrom(const Value& v, float (&out)[N], size_t minCount, std::string& err) {
    std::vector<float> fs;
    if (v.isString()) {
        if (!parseFloats(v.asString(), fs)) {
            err = "not a list of numbers: '" + v.asString() + "'";
            return false;
        }
    } else if (v.isList()) {
        for (const auto& e : v.asList()) {
            if (!e.isNumber()) {
                err = "not a number in list";
                return false;
            }
            fs.push_back(static_cast<float>(e.asDouble()));
        }
    } else if (v.isNumber()) {
        fs.push_back(static_cast<float>(v.asDouble()));
    } else {
        err = "expected numbers";
        return false;
    }
    // One number for a vector means the same on every axis ("scale 1").
    if (fs.size() == 1 && minCount > 1)
        for (size_t i = 1; i < N; ++i) fs.push_back(fs[0]);
    // Checked before out is touched. With minCount 2 and N 3, the text "1,2" passes and leaves
    // out[2] as the caller set it.
    if (fs.size() < minCount || fs.size() > N) {
        err = "expected " + std::to_string(minCount) + " to " + std::to_string(N) + " numbers";
        return false;
    }
    for (size_t i = 0; i < fs.size(); ++i) out[i] = fs[i];
    return true;
}

}  // namespace

bool parseInt(std::string_view text, std::int64_t& out) {
    text = trim(text);
    // std::from_chars does not accept a leading plus sign, so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12px" stores 12 in out yet returns false. A number too
    // large for 64 bits fails through ec.
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

bool parseFloat(std::string_view text, double& out) {
    text = trim(text);
    if (text.empty()) return false;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The finite test turns away "inf", "nan" and overflowing text such as "1e999".
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Matches just these spellings, so "TRUE" or "yes" fails and leaves out as it was.
bool parseBool(std::string_view text, bool& out) {
    text = trim(text);
    if (text == "true" || text == "1" || text == "True") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0" || text == "False") {
        out = false;
        return true;
    }
    return false;
}

// Cuts at each comma and lets parseFloat trim the piece, so "1, 2.5" gives 1 and 2.5. An empty
// piece fails, which rules out "1,2,". After a failure out holds the numbers read before the bad
// piece.
bool parseFloats(std::string_view text, std::vector<float>& out) {
    out.clear();
    text = trim(text);
    if (text.empty()) return false;
    while (true) {
        size_t comma = text.find(',');
        double d;
        if (!parseFloat(text.substr(0, comma), d)) return false;
        out.push_back(static_cast<float>(d));
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool parseColor(std::string_view text, Color& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) return false;
        // Alpha starts at 1, so six digits give an opaque colour.
        float ch[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < text.size() / 2; ++i) {
            int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Two hex digits make one byte: "88" is 8 * 16 + 8 = 136, and 136 / 255 is about
            // 0.533.
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    std::vector<float> fs;
    if (!parseFloats(text, fs) || fs.size() < 3 || fs.size() > 4) return false;
    // The decimal form is not clamped; a channel of 2 stays 2 until formatColor writes it.
    out = {fs[0], fs[1], fs[2], fs.size() == 4 ? fs[3] : 1.f};
    return true;
}

std::string formatColor(Color c) {
    // Channels are clamped and rounded to the nearest byte: 0.5 becomes 127.5, rounds to 128 and
    // prints as "80". Values outside 0..1 are therefore lost when a colour is written as text.
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

// A resolver in ctx has the last word: if it returns null, the loaded scenes are not searched as
// well.
GameObject* resolveObjectPath(const FieldContext& ctx, std::string_view path) {
    if (ctx.resolveObject) return ctx.resolveObject(path);
    return Engine::exists() ? engine().FindPath(path) : nullptr;
}

bool FieldTraits<bool>::fromValue(const Value& v, bool& out, const FieldContext&, std::string& err) {
    if (v.isBool() || v.isNumber()) {
        out = v.asBool();
        return true;
    }
    if (v.isString() && parseBool(v.asString(), out)) return true;
    err = "not a bool: " + v.describe();
    return false;
}

// Takes whole numbers in any form: 3.0 becomes 3, while 2.5 is refused rather than rounded.
bool FieldTraits<int>::fromValue(const Value& v, int& out, const FieldContext&, std::string& err) {
    std::int64_t i = 0;
    if (v.isInt()) i = v.asInt();
    else if (v.isNumber() && std::floor(v.asDouble()) == v.asDouble()) i = static_cast<std::int64_t>(v.asDouble());
    else if (!(v.isString() && parseInt(v.asString(), i))) {
        err = "not an integer: " + v.describe();
        return false;
    }
    // The value is held in 64 bits up to here so that 3000000000 is reported as out of range
    // instead of wrapping in the cast.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        err = "integer out of range: " + v.describe();
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

bool FieldTraits<float>::fromValue(const Value& v, float& out, const FieldContext&, std::string& err) {
    double d = 0;
    if (v.isNumber()) d = v.asDouble();
    else if (!(v.isString() && parseFloat(v.asString(), d))) {
        err = "not a number: " + v.describe();
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool FieldTraits<double>::fromValue(const Value& v, double& out, const FieldContext&, std::string& err) {
    double d = 0;
    if (v.isNumber()) d = v.asDouble();
    else if (!(v.isString() && parseFloat(v.asString(), d))) {
        err = "not a number: " + v.describe();
        return false;
    }
    out = d;
    return true;
}

// Numbers and bools are taken in their describe() form, so a text field may hold an unquoted 12;
// null, lists and maps are errors.
bool FieldTraits<std::string>::fromValue(const Value& v, std::string& out, const FieldContext&, std::string& err) {
    if (v.isString()) {
        out = v.asString();
        return true;
    }
    if (v.isNumber() || v.isBool()) {
        out = v.describe();
        return true;
    }
    err = "not a text: " + v.describe();
    return false;
}

bool FieldTraits<Vec2>::fromValue(const Value& v, Vec2& out, const FieldContext&, std::string& err) {
    float f[2] = {out.x, out.y};
    if (!floatsFrom(v, f, 2, err)) return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldTraits<Vec3>::fromValue(const Value& v, Vec3& out, const FieldContext&, std::string& err) {
    // Preset from the current value because two numbers are enough. With out at {5,6,7}, "1,2"
    // gives {1,2,7} and keeps z, while the single number "2" gives {2,2,2}.
    float f[3] = {out.x, out.y, out.z};
    if (!floatsFrom(v, f, 2, err)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldTraits<Color>::fromValue(const Value& v, Color& out, const FieldContext&, std::string& err) {
    if (v.isString() && parseColor(v.asString(), out)) return true;
    if (v.isList()) {
        // Alpha is preset to 1, not to the current alpha, so a list of three numbers sets an
        // opaque colour.
        float f[4] = {out.r, out.g, out.b, 1.f};
        if (floatsFrom(v, f, 3, err)) {
            out = {f[0], f[1], f[2], f[3]};
            return true;
        }
    }
    err = "not a colour: " + v.describe();
    return false;
}

bool FieldTraits<Ref<GameObject>>::fromValue(const Value& v, Ref<GameObject>& out, const FieldContext& ctx,
                                             std::string& err) {
    // Null and empty text mean "no object" and succeed. This comes before the path lookup, where a
    // path that finds nothing is an error and leaves out unchanged.
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out.reset();
        return true;
    }
    if (v.isObject()) {
        out.reset(v.asObject());
        return true;
    }
    if (!v.isString()) {
        err = "not an object path: " + v.describe();
        return false;
    }
    GameObject* o = resolveObjectPath(ctx, v.asString());
    if (!o) {
        err = "no object at path '" + v.asString() + "'";
        return false;
    }
    out.reset(o);
    return true;
}

}  // namespace gh
