#pragma once
// Form 1039: what a purchase from a cyber-cash account needs. A picker of
// the providers the product offers (100052: entries of name, payment
// method id and help address), the account's ID and password, and a help
// line for the chosen provider. Purchase writes 100051 (method id), 100053
// (ID) and 100054 (password) into the purchase screen below and closes with
// 7010; the purchase screen sends the request and forgets the password. The
// form sends nothing itself. Main thread.

#include "form/MirelFormBases.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Base/Collection/ArrayListT.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; class Label; } } }

class MirelCyberCashPurchaseForm : public MirelScrollableDetailFormBase, public IMirelItemPickerEventListener {
public:
    static constexpr int ACTION_PURCHASE = 4086;
    static constexpr int ACTION_CANCEL = 4088;

    MirelCyberCashPurchaseForm();
    ~MirelCyberCashPurchaseForm() override;
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    MIResult CreateSoftkey() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    void OnItemChanged(const Qel::Ui::Control& source, int index) override;
    virtual MIResult UpdateHelpUrl();

    MirelItemPicker* Picker() const { return picker_; }
    Qel::Ui::Controls::EditField* IdField() const { return idField_; }
    Qel::Ui::Controls::EditField* PasswordField() const { return passwordField_; }
    Qel::Ui::Controls::Label* HelpLabel() const { return help_; }

private:
    bool HasLowerForm() const;
    void Submit();
    void Leave();

    MirelItemPicker* picker_ = nullptr;
    Qel::Ui::Controls::EditField* idField_ = nullptr;
    Qel::Ui::Controls::EditField* passwordField_ = nullptr;
    Qel::Ui::Controls::Label* help_ = nullptr;
    Qel::Base::Collection::ArrayListT<MIString> names_;
    Qel::Base::Collection::ArrayListT<MIString> methodIds_;
    Qel::Base::Collection::ArrayListT<MIString> helpUrls_;
};
