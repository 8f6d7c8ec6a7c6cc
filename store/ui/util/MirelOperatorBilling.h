#pragma once
// The one choice of the operator for direct billing, used by the product
// page (whether to offer it) and the purchase screen (which operator to
// bill). Entries of the product's operator list are "<code>@<value>". The
// first entry whose code is "SFR", "TIM", "TIM_REL" or "O2DE" is chosen and
// ends the walk; "BOG" is taken only when none of those is listed. The
// chosen operator counts only when the SIM's real network is that
// operator's (TIM only off Wi-Fi); otherwise there is none.

#include <vector>

#include "MirelTypes.h"

struct MirelBillingOperator {
    MIString code;   // empty: no operator bills this purchase
    MIString value;  // the text after the first '@'
};

class MirelOperatorBilling {
public:
    static MirelBillingOperator Select(const std::vector<MIString>& entries, const MIString& realMcc,
                                       const MIString& realMnc, bool usingWifi);
    // Whether the SIM's network is that of `code`.
    static bool MatchesSim(const MIString& code, const MIString& realMcc, const MIString& realMnc, bool usingWifi);
};
