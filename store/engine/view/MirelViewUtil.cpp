/*
 * Escapes text for XML by four replacements in place; the ampersand goes first, or the "&" of
 * "&lt;" would itself be escaped.
 */
#include "view/MirelViewUtil.h"

using Qel::Base::String;

void MirelViewUtil::EscapeForXmlNode(String& text) {
    text.Replace(String("&"), String("&amp;"));
    text.Replace(String("\""), String("&quot;"));
    text.Replace(String("<"), String("&lt;"));
    text.Replace(String(">"), String("&gt;"));
}
