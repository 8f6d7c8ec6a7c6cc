/*
 * Wraps a truth value and converts it to and from the texts "true" and "false"; the constructor
 * takes other text as false, while Parse refuses it.
 */
#include "Qel/Base/Boolean.h"

namespace Qel { namespace Base {

Boolean::Boolean(const String& text) : value(text.Equals(String(u"true"), false)) {}

String Boolean::ToString(bool value) { return String(value ? u"true" : u"false"); }

result Boolean::Parse(const String& text, bool& out) {
    if (text.Equals(String(u"true"), false)) {
        out = true;
    } else if (text.Equals(String(u"false"), false)) {
        out = false;
    } else {
        // out keeps its earlier value here.
        return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

bool Boolean::Equals(const Object& other) const {
    const auto* boolean = dynamic_cast<const Boolean*>(&other);
    return boolean != nullptr && boolean->value == value;
}

}}  // namespace Qel::Base
