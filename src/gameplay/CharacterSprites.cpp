/*
 * Converts the figure's image slots to and from a generic scene value. Both directions walk the
 * same field list, so a slot described there is both written and read.
 */
#include "gameplay/CharacterSprites.h"

namespace gh {

const RecordBinder<CharacterSprites>& FieldTraits<CharacterSprites>::binder() {
    // The field list is built on the first call and shared by all later ones.
    static const RecordBinder<CharacterSprites> b = [] {
        RecordBinder<CharacterSprites> r;
        CharacterSprites::describeImages(r);
        return r;
    }();
    return b;
}

Value FieldTraits<CharacterSprites>::toValue(const CharacterSprites& s) {
    ValueMap m;
    for (const auto& f : binder().fields) m.emplace_back(f.name, f.get(s));
    return Value(std::move(m));
}

bool FieldTraits<CharacterSprites>::fromValue(const Value& v, CharacterSprites& out, const FieldContext& ctx,
                                              std::string& err) {
    const Value* record = &v;
    // A list is accepted only as a wrapper around exactly one record, so an empty list fails too.
    if (v.isList()) {
        if (v.asList().size() != 1) {
            err = "expected one <item> with the figure's images, not " + std::to_string(v.asList().size());
            return false;
        }
        record = &v.asList().front();
    }
    if (!record->isMap()) {
        err = "expected a record of the figure's images";
        return false;
    }
    // Changes go into a copy, so a failure at any key leaves the caller's record untouched. Slots
    // the record does not name keep their present value.
    CharacterSprites copy = out;
    for (const auto& [key, value] : record->asMap()) {
        const RecordBinder<CharacterSprites>::Field* field = nullptr;
        for (const auto& f : binder().fields)
            if (f.name == key) field = &f;
        if (!field) {
            err = "unknown figure image '" + key + "'";
            return false;
        }
        if (!field->set(copy, value, ctx, err)) {
            err = key + ": " + err;
            return false;
        }
    }
    out = std::move(copy);
    return true;
}

}  // namespace gh
