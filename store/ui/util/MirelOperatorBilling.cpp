#include "util/MirelOperatorBilling.h"

namespace {

void Split(const MIString& entry, MIString& code, MIString& value)
{
    int at = -1;
    if (IsFailed(entry.IndexOf(L'@', 0, at)) || at < 0) {
        code = entry;
        value = MIString();
        return;
    }
    entry.SubString(0, at, code);
    entry.SubString(at + 1, value);
}

bool Is(const MIString& text, const char* code) { return text == MIString(code); }

}  // namespace

bool MirelOperatorBilling::MatchesSim(const MIString& code, const MIString& mcc, const MIString& mnc, bool usingWifi)
{
    if (Is(code, "SFR")) return Is(mcc, "208") && Is(mnc, "10");
    if (Is(code, "TIM") || Is(code, "TIM_REL")) return Is(mcc, "222") && (Is(mnc, "1") || Is(mnc, "01")) && !usingWifi;
    if (Is(code, "O2DE")) return Is(mcc, "262") && (Is(mnc, "7") || Is(mnc, "07"));
    if (Is(code, "BOG")) return Is(mcc, "208") && Is(mnc, "20");
    return false;
}

MirelBillingOperator MirelOperatorBilling::Select(const std::vector<MIString>& entries, const MIString& realMcc,
                                                  const MIString& realMnc, bool usingWifi)
{
    MirelBillingOperator chosen, fallback;
    for (const MIString& entry : entries) {
        MIString code, value;
        Split(entry, code, value);
        if (Is(code, "SFR") || Is(code, "TIM") || Is(code, "TIM_REL") || Is(code, "O2DE")) {
            chosen = {code, value};
            break;
        }
        if (Is(code, "BOG") && fallback.code.IsEmpty()) fallback = {code, value};
    }
    if (chosen.code.IsEmpty()) chosen = fallback;
    if (chosen.code.IsEmpty() || !MatchesSim(chosen.code, realMcc, realMnc, usingWifi)) return {};
    return chosen;
}
