#pragma once
// Form 1002, the hidden test form that the splash opens first when the
// marker file "/Media/778000.pc" exists. A tester types a warp code, which
// the hub checks (verificationAuthority), and test values for the model,
// IMEI, MCC, MNC and CSC. An accepted code sets the non-empty values as
// test overrides for this run (nothing is saved), forgets the cached store
// and closes; the splash then starts with them. The form has no soft keys,
// so its footer carries "Warp to Corvane" and "Back" with their action ids.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; } } }

class MirelCorvaneCoordinateForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_WARP = 2000;
    static constexpr int ACTION_BACK = 2001;
    enum Field { WARP_CODE, FAKE_MODEL, FAKE_IMEI, FAKE_MCC, FAKE_MNC, FAKE_CSC, FIELD_COUNT };

    MirelCorvaneCoordinateForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult CreateScrollPanelDetail() override;
    virtual MIResult SendVerificationAuthorityRequest();

    Qel::Ui::Controls::EditField* FieldAt(Field field) const { return fields_[field]; }

private:
    MIResult AddLabel(const MIString& text, int& y, bool wrapped);

    Qel::Ui::Controls::EditField* fields_[FIELD_COUNT] = {};
};
