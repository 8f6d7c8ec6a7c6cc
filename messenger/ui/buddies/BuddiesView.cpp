#include "BuddiesView.h"

#include "ListByPopup.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Header.h"

using namespace Qel::Ui::Controls;

int BuddiesView::checkMoveTab = 0;

bool BuddiesView::Initialize() {
    unsigned long style = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | (__nMode == 0 ? FORM_STYLE_FOOTER : 0);
    if (Construct(style) != E_SUCCESS) return false;
    // A chooser is not the tab form and keeps out of the tab lookup.
    SetName(Qel::Base::String(__nMode == 0 ? "BUDDY" : "BUDDY_SELECT"));
    SetOrientationType();
    int header = __nMode == MODE_CHOOSE_BLOCK ? HEADER_BLOCK : __nMode == MODE_CHOOSE_HIDE ? HEADER_HIDE : HEADER_BUDDIES;
    SetHeaderStyle(header, Qel::Base::String());
    if (__nMode == 0) SetTabKey(0);
    return true;
}

void BuddiesView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (__nMode == 0) SetTabKey(0);
}

void BuddiesView::PressedTab() {
    if (checkMoveTab == 1) {
        checkMoveTab = 0;
        RedrawListView();
    }
    SetTabKey(0);
}

void BuddiesView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_SETTINGS) OpenSettings();
    else if (actionId == ACTION_LIST_BY) (new ListByPopup())->SetListByPopup();   // kept by ListByPopup
    BuddiesBase::OnActionPerformed(source, actionId);
}

void BuddiesView::RedrawListView() {
    Draw();
    Show();
}
