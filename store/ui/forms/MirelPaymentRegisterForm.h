#pragma once
// The card forms over one grouped list of card rows (card type, number,
// security code; expiry date), each row opening its entry form (1050-1053)
// and showing what came back:
// - 1025 registration: the last step of the sign-up, joinRegister with the
//   card or, through the skip row and popup 2006, without it; closes with 7015;
// - 1028 change: creditCardRegister, or deregistration through popup 2008;
// - 1026 card with sign-in: login with the card in one request.
// The card values travel in the view parameters (100092 code, 100093 name,
// 100094 number, 100058 security code, 100095 year, 100096 month). Values
// already there when the form opens (a sign-up that went back to the terms
// and came again) are shown in the rows, so nothing is sent that the user
// cannot see. The number is shown masked but for its last four digits, the
// code as stars; months are sent as two digits by every form. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Ui/Controls/GroupedListView.h"

class MirelPaymentRegisterForm : public MirelDetailFormBase,
                                 public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                                 public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr int ACTION_SUBMIT = 4090;

    MirelPaymentRegisterForm();
    MIResult Load() override;
    MIResult CreateDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnUpperFormClosed(int formId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillPaymentSaveForm(CMirelRespXmlBase* response) override;

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    virtual MIResult SendPaymentSaveRequest();
    virtual MIResult SendPaymentSkipRequest();

    Qel::Ui::Controls::GroupedListView* List() const { return list_; }
    // The text a row shows beside its title.
    MIString RowValue(int groupIndex, int itemIndex) const;
    bool CardSkipped() const { return cardSkipped_; }
    // The card number as rows show it: stars but for the last four digits.
    static MIString MaskedCardNumber(const MIString& number);

protected:
    // The card values of the view parameters for a request; false (logged)
    // when one is missing.
    struct Card {
        MIString type, number, code, month, year;
    };
    bool ReadCard(Card& card);
    void SetLastRow(const char* textId, int elementId);
    MIResult SendAs(CMirelReqBase& request);

    bool cardSkipped_ = false;
    const char* footerTextId_ = "IDS_DELMA_HEADER_JOIN_M_SIGN_IN";

private:
    // Copies the kept card values of the parameters into the rows.
    void ShowKeptValues();
    void ShowValue(int formId);
    void RedrawRow(int groupIndex, int itemIndex);
    void Stack(int formId);

    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    MIString titles_[3][3];
    int elementIds_[3][3] = {{4053, 4055, 4057}, {4059, 0, 0}, {4061, 0, 0}};
    MIString company_, number_, code_, month_, year_;
};

// 1028: replaces the signed-in user's card, or deregisters it.
class MirelPaymentModifyForm : public MirelPaymentRegisterForm {
public:
    MirelPaymentModifyForm();
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult SendPaymentSaveRequest() override;
};

// 1026: registers a card and signs in with it in one login request.
class MirelPaymentRegisterAndLoginForm : public MirelPaymentRegisterForm {
public:
    MirelPaymentRegisterAndLoginForm();
    int GetGroupCount() override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillLoginForm(CMirelRespXmlBase* response) override;
    MIResult SendPaymentSaveRequest() override;
};
