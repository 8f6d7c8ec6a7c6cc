/*
 * Helpers that turn protocol and log text into values for the chat client. Split is the common
 * base: it cuts at delimiters and drops empty items, and UnregisteredReceivers applies it three
 * times, for the opening bracket, the closing bracket and the commas. Unreadable input gives an
 * empty result or 0 instead of an error.
 */
#include "ChatText.h"

#include <string>

#include "QMRSystemUtil.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/System/SystemTime.h"

namespace chattext {

void Rule(int count) {
    QMRSystemUtil::WriteLog("%s", std::string(static_cast<std::size_t>(count), '-').c_str());
}

std::vector<Qel::Base::String> Split(const Qel::Base::String& text, const char* delimiters) {
    std::vector<Qel::Base::String> items;
    Qel::Base::Utility::StringTokenizer tokens(text, Qel::Base::String(delimiters));
    Qel::Base::String token;
    while (tokens.GetNextToken(token) == E_SUCCESS)
        if (!token.IsEmpty()) items.push_back(token);
    return items;
}

// Both range ends are checked, so 65535 is returned as it is, while 0, -1, 65536 and "abc" all
// give 0.
int ParsePort(const Qel::Base::String& text) {
    int value = 0;
    return Qel::Base::Integer::Parse(text, value) == E_SUCCESS && value > 0 && value <= 0xFFFF ? value : 0;
}

std::vector<Qel::Base::String> UnregisteredReceivers(const std::string& message, std::size_t limit) {
    Qel::Base::String text = Wide(message);
    std::vector<Qel::Base::String> pieces = Split(text, "[");
    // Split drops empty items, so "[a, b]" gives the single piece "a, b]", while "failed [a, b]"
    // has it as the second piece.
    Qel::Base::String inner = pieces.size() > 1 ? pieces[1] : pieces.empty() ? Qel::Base::String() : pieces[0];
    std::vector<Qel::Base::String> closed = Split(inner, "]");
    inner = closed.empty() ? Qel::Base::String() : closed[0];
    inner.Trim();
    Rule();
    QMRSystemUtil::WriteLog("unregistered receivers : %S", inner.GetPointer());
    Rule();
    std::vector<Qel::Base::String> ids;
    for (Qel::Base::String id : Split(inner, ",")) {
        id.Trim();
        if (ids.size() == limit) break;   // a longer list is not kept
        ids.push_back(id);
    }
    return ids;
}


long long UtcNowMs() {
    Qel::Base::DateTime now, epoch;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now);
    epoch.SetValue(1970, 1, 1);
    return now.GetTicks() - epoch.GetTicks();
}

}  // namespace chattext
