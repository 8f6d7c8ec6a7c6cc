#pragma once
// Small text helpers of the chat client: the rule lines of its log, list
// splitting, ports and the 8-bit (UTF-8) texts of the protocol messages.

#include <string>
#include <vector>

#include "Qel/Base/String.h"

namespace chattext {

// A log line of count hyphens.
void Rule(int count = 75);
// The items of text between any of the delimiters, without empty items.
std::vector<Qel::Base::String> Split(const Qel::Base::String& text, const char* delimiters = ";,");
// A decimal port, 0 when the text is none.
int ParsePort(const Qel::Base::String& text);
inline std::string Narrow(const Qel::Base::String& text) { return text.ToUtf8(); }
inline Qel::Base::String Wide(const std::string& text) { return Qel::Base::String::FromUtf8(text); }
// The ids between the square brackets of a result message ("some words
// [id1, id2]" gives id1 and id2), trimmed, at most limit of them.
std::vector<Qel::Base::String> UnregisteredReceivers(const std::string& message, std::size_t limit);
// The time of day in ms since 1970-01-01 00:00 UTC.
long long UtcNowMs();
// The decimal text of a number.
inline Qel::Base::String Decimal(long long value) { return Qel::Base::String(std::to_string(value).c_str()); }

}  // namespace chattext
