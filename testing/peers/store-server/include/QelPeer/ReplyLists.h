#pragma once
// The lists of a store reply document (the flat "<list numValue=...>" elements of
// "<value name=...>" texts inside its <response>), taken apart and put back
// together as the test servers make their answers from fixture documents.
// Texts stay in their escaped form.

#include <string>
#include <vector>

namespace QelPeer::ReplyLists {

// A text with the five entities of a request or reply replaced by their
// characters, and a text escaped for a document (line breaks and tabs as
// character references).
std::string Unescaped(const std::string& text);
std::string Escaped(const std::string& text);

// The document's <list> elements in order, each from "<list" to "</list>".
std::vector<std::string> Lists(const std::string& document);
// The text of the list's value `name`; empty when it has none.
std::string Value(const std::string& list, const std::string& name);
// The list with its value `name` set to `text` (added at its end when it had
// none), its numValue counting its values.
std::string WithValue(const std::string& list, const std::string& name, const std::string& text);
// The document with these lists in place of its own, indented as its first
// one was, and its endNum and totalCount the number of lists.
std::string WithLists(const std::string& document, const std::vector<std::string>& lists);

}  // namespace QelPeer::ReplyLists
