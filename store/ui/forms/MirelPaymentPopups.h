#pragma once
// The popups of a purchase: the payment method choice (2001) and the
// consent to operator billing (2002).

#include "form/MirelPopupBase.h"

#include "Qel/Ui/IItemEventListener.h"

// Popup 2001: one button per allowed method (100033 card, 100034 and
// 100037 the phone bill, 100035 cyber cash, 100036 prepaid card) and cancel.
// When the phone-bill price in force (100048 when 100047 is set, else
// 100039) differs from the card price (100038), the card and phone-bill
// buttons show their prices in the currency of 100011. Every key is needed.
class MirelPaymentSelectPopup : public MirelPopupBase, public Qel::Ui::IItemEventListener {
public:
    static constexpr int ACTION_CANCEL = 5005;
    MirelPaymentSelectPopup();
    MIResult CreateDetail() override { return E_SUCCESS; }
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus) override {}

    int BackKeyAction() const override { return ACTION_CANCEL; }
};

// Popup 2002: the operator's text (100062: "SFR", "BOG" or another), then
// the amount in a line of its own (100090, or the phone-bill price in force)
// and yes (7004) or no (7005).
class MirelDirectBillPopup : public MirelPopupBase, public Qel::Ui::IItemEventListener {
public:
    static constexpr int ACTION_YES = 5011;
    static constexpr int ACTION_NO = 5012;
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus) override {}

    int BackKeyAction() const override { return ACTION_NO; }
};
