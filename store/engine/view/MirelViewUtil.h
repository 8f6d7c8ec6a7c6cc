#pragma once
// Text helpers of the store client's views. EscapeForXmlNode makes typed
// text safe for an XML element. Request values must not go through it: the
// request encoder escapes every value itself, and escaping twice would send
// "&amp;amp;". Stateless; any thread.

#include "Qel/Base/String.h"

class MirelViewUtil {
public:
    // Replaces, in this order, "&" by "&amp;", '"' by "&quot;", "<" by "&lt;"
    // and ">" by "&gt;".
    static void EscapeForXmlNode(Qel::Base::String& text);
};
