/*
 * Sets up the my-page tab's header and tab bar and opens the settings from its header action.
 */
#include "MypageView.h"

#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Header.h"

using namespace Qel::Ui::Controls;

bool MypageView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(Qel::Base::String("MYPAGE"));
    SetOrientationType();
    SetHeaderStyle(HEADER_TITLE_SETTINGS, QMRSystemUtil::GetStringTableStr(Qel::Base::String("IDS_MYPAGE")));
    SetTabKey();
    return true;
}

void MypageView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    // Set again on each return to the form, after the base class has done its part.
    SetTabKey();
}

void MypageView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    // Other actions go to the base class alone.
    if (actionId == ACTION_SETTINGS) OpenSettings();
    MypageBase::OnActionPerformed(source, actionId);
}
