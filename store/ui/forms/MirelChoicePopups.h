#pragma once
// Popups that offer a fixed choice and report it as their return value:
// sharing a product on a social network (2005), installing in the other
// place when one is full (2018) and the mobile operator that bills a
// purchase (2024).

#include "form/MirelPopupBase.h"

// Popup 2005: "share <product 100004> on <network 100060>?" over the text
// to be posted (100059), all three required; yes reports 7022, no 7023.
class MirelSNSSharePopup : public MirelPopupBase {
public:
    static constexpr int ACTION_YES = 5015;
    static constexpr int ACTION_NO = 5005;
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }

    int BackKeyAction() const override { return ACTION_NO; }
};

// Popup 2018: 100099 false (or absent) means the phone is full and offers
// the memory card; true means the card is full and offers the phone. Yes
// reports 7058, no 7059.
class MirelChangeInsallLocationPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_YES = 5019;
    static constexpr int ACTION_NO = 5020;
    MirelChangeInsallLocationPopup();
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }

    int BackKeyAction() const override { return ACTION_NO; }
};

// Popup 2024: one button per operator ("SKT" 7080, "KT" 7081, "LGT" 7082,
// shown as they stand) and cancel (7000).
class MirelCarrierSelectPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_CANCEL = 5005;
    MirelCarrierSelectPopup();
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }

    int BackKeyAction() const override { return ACTION_CANCEL; }
};
