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

int ParsePort(const Qel::Base::String& text) {
    int value = 0;
    return Qel::Base::Integer::Parse(text, value) == E_SUCCESS && value > 0 && value <= 0xFFFF ? value : 0;
}

long long UtcNowMs() {
    Qel::Base::DateTime now, epoch;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now);
    epoch.SetValue(1970, 1, 1);
    return now.GetTicks() - epoch.GetTicks();
}

}  // namespace chattext
