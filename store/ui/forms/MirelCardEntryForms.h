#pragma once
// The card entry forms: card type (1050, the companies of the server's
// searchCard answer), card number (1051), security code (1052), expiry date
// (1053) and the code or PIN2 just before a card purchase (1027). Each
// writes its value into the form below (1050: 100092 code and 100093 name,
// 7060; 1051: 100094, 7061; 1052 and 1027: 100058, 7062 and 7020; 1053:
// 100095 year and 100096 month as integers, 7063) and removes itself;
// leaving with back writes nothing (7000). The number field takes at most 19
// digits and the code fields 4, the longest any card type has: the server
// judges the values. Main thread.

#include <vector>

#include "form/MirelFormBases.h"

#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }

class MirelCardTypeForm : public MirelDetailFormBase,
                          public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                          public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    MirelCardTypeForm();
    MIResult SendInitialRequest() override { return SendSearchCardRequest(); }
    virtual MIResult SendSearchCardRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;

    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return static_cast<int>(names_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::GroupedListView* List() const { return list_; }

private:
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    std::vector<MIString> names_;
    std::vector<MIString> codes_;
};

// 1051 and 1052: one number into one key of the form below.
class MirelCardValueForm : public MirelScrollableDetailFormBase {
public:
    struct Kind {
        const char* titleId;
        bool secret;        // masked digits
        int limit;
        int key;            // key written in the form below
        int returnValue;
        const char* emptyTextId;
    };
    explicit MirelCardValueForm(const Kind& kind);
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnPopupClosed(int popupId, int returnValue) override;

    Qel::Ui::Controls::EditField* Field() const { return field_; }

private:
    void Save();

    Kind kind_;
    Qel::Ui::Controls::EditField* field_ = nullptr;
};

class MirelEnterCardNumberForm : public MirelCardValueForm {
public:
    static constexpr int MAX_DIGITS = 19;
    MirelEnterCardNumberForm();
};

class MirelEnterSecurityCodeForm : public MirelCardValueForm {
public:
    static constexpr int MAX_DIGITS = 4;
    MirelEnterSecurityCodeForm();
};

// 1027: the card's security code (Ukrainian store) or PIN2 (Iranian store)
// just before a card purchase, handed to the purchase screen under 100058
// with 7020; never stored elsewhere or logged.
class MirelPaymentInformationForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_CONFIRM = 4091;
    static constexpr int MAX_CVC_DIGITS = 4;

    MirelPaymentInformationForm();
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    MIResult FooterConfirmAction();

    Qel::Ui::Controls::EditField* Field() const { return field_; }

private:
    Qel::Ui::Controls::EditField* field_ = nullptr;
};

class MirelExpireDate : public MirelScrollableDetailFormBase,
                        public Qel::Ui::ITextEventListener,
                        public Qel::Ui::IFocusEventListener {
public:
    MirelExpireDate();
    MIResult Load() override;
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnTextValueChanged(const Qel::Ui::Control& control) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnFocusGained(const Qel::Ui::Control&) override {}
    void OnFocusLost(const Qel::Ui::Control& control) override;

    Qel::Ui::Controls::EditField* MonthField() const { return month_; }
    Qel::Ui::Controls::EditField* YearField() const { return year_; }

private:
    // Keeps the month within 1..12; `whole` also mends a lone 0.
    void CorrectMonth(bool whole);
    void Save();

    Qel::Ui::Controls::EditField* month_ = nullptr;
    Qel::Ui::Controls::EditField* year_ = nullptr;
};
