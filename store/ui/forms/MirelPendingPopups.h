#pragma once
// The popups whose content this build does not offer yet. Each has its
// popup id and base class; it shows its title, says that the choice is not
// available and closes with -1 (nothing chosen) on its Close button.

#include "form/MirelPopupBase.h"

// Shared body of the popups below.
class MirelPendingPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_CLOSE = 5005;
    explicit MirelPendingPopup(const char* titleId);
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
};

// Popup 2001: payment method choice.
class MirelPaymentSelectPopup : public MirelPendingPopup {
public:
    MirelPaymentSelectPopup() : MirelPendingPopup("IDS_DELMA_HEADER_PAYMENT_METHOD") {}
};

// Popup 2002: operator-billing consent.
class MirelDirectBillPopup : public MirelPendingPopup {
public:
    MirelDirectBillPopup() : MirelPendingPopup("IDS_DELMA_HEADER_PAYMENT") {}
};

// Popup 2005: share on a social network.
class MirelSNSSharePopup : public MirelPendingPopup {
public:
    MirelSNSSharePopup() : MirelPendingPopup("IDS_DELMA_HEADER_SHARE") {}
};

// Popup 2011: fixed store notice.
class MirelNorwendAppsNotiPopup : public MirelPendingPopup {
public:
    MirelNorwendAppsNotiPopup() : MirelPendingPopup("IDS_DELMA_BODY_INFORMATION") {}
};

// Popup 2016: sort order choice.
class MirelSortbyPopup : public MirelPendingPopup {
public:
    MirelSortbyPopup() : MirelPendingPopup("IDS_DELMA_HEADER_SORT_BY") {}
};

// Popup 2017: gender question.
class MirelGenderSelectPopup : public MirelPendingPopup {
public:
    MirelGenderSelectPopup() : MirelPendingPopup("IDS_DELMA_HEADER_GENDER") {}
};
