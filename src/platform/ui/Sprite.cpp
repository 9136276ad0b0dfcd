/*
 * Reads a picture reference from scene data. Null and the empty string both give no picture, and a
 * rejected value leaves the sprite as it was.
 */
#include "platform/ui/Sprite.h"

#include "platform/scene/Engine.h"
#include "platform/pictures/Pictures.h"

namespace gh {

bool FieldTraits<Sprite>::fromValue(const Value& v, Sprite& out, const FieldContext&, std::string& err) {
    if (v.isNull()) {
        out.name.clear();
        return true;
    }
    if (!v.isString()) {
        err = "not a picture name: " + v.describe();
        return false;
    }
    const std::string& name = v.asString();
    // Without an engine there is no library to ask, so the name is accepted unchecked.
    if (!name.empty() && Engine::exists()) {
        const PictureLibrary& pictures = engine().pictures();
        if (!pictures.has(name) && !pictures.names().empty()) {
            err = "unknown picture '" + name + "'";
            return false;
        }
    }
    out.name = name;
    return true;
}

}  // namespace gh
