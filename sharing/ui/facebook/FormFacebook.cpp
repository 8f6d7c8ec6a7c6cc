/*
 * Shows the account id in a one-row list above a sign-out button, both built in code inside the
 * form's scroll panel. Signing out is a chain of events: the button sends a request to the form,
 * the form passes it to the job worker and locks its controls, and a success or failure event
 * unlocks them. A form opened while a sign-out is under way starts out locked.
 */
#include "facebook/FormFacebook.h"

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/AmbrelJobWorker.h"
#include "common/FormSupport.h"
#include "common/ScreenEvents.h"
#include "profile/AmbrelProfileManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using Nimbo::FormHelper;
using Screens::MainForm;
using Screens::Res;

FormFacebook::FormFacebook() { Construct(String(L"IDF_FORM_FACEBOOK_SIGNOUT")); }

FormFacebook::~FormFacebook() { accountId_.Clear(); }

result FormFacebook::OnInitializing()
{
    SetBackgroundColor(Color(255, 255, 255));
    auto* images = Nimbo::Util::CSmartImageResource::GetInstance();
    logo_.reset(images->GetResourceN(String(L"00_header_facebook_logo.png")));
    // Both backgrounds are made at 456 by 100, the size of the row that CreateItem builds.
    itemNormal_.reset(images->GetNinePatchedBitmapN(String(L"00_groupedlist_bg.9.png"), Qel::Graphics::Dimension(456, 100)));
    itemPressed_.reset(
        images->GetNinePatchedBitmapN(String(L"00_groupedlist_press_.9.png"), Qel::Graphics::Dimension(456, 100)));
    CreateListViewAndSignoutButton();
    // Only the id is read: the page never holds the password.
    if (AmbrelProfileManager* profile = pApp ? pApp->GetProfileManager() : nullptr) profile->GetFacebookIdFromReg(accountId_);
    // The list was built before accountId_ was read, so its row is asked for again to show the id.
    if (list_) list_->UpdateList();
    InitializeLayout();
    if (pApp && pApp->IsProgressingFacebookSignOut()) {
        if (Header* header = GetHeader()) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        SetControlsEnabled(false);
    }
    return E_SUCCESS;
}

result FormFacebook::OnTerminating()
{
    logo_.reset();
    itemNormal_.reset();
    itemPressed_.reset();
    return E_SUCCESS;
}

// A new control belongs to this method until the panel has accepted it, and is deleted here on
// failure. list_ and signOut_ are set only after that, so either may stay null: without a panel
// both do, and a failed button leaves the list in place.
void FormFacebook::CreateListViewAndSignoutButton()
{
    auto* panel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_SIGNOUT"), false));
    if (panel == nullptr) return;
    panel->SetBackgroundColor(Color(255, 255, 255));
    auto* list = new ListView();
    if (IsFailed(list->Construct(Rectangle(12, 12, 456, 100), false, false)) || IsFailed(panel->AddControl(*list))) {
        delete list;
        return;
    }
    list_ = list;
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    auto* button = new Button();
    // The list ends at 12 + 100 = 112, so a button starting at 124 leaves a gap of 12.
    if (IsFailed(button->Construct(Rectangle(24, 124, 432, 80), Res(L"IDS_AMBR_SK1_SIGN_OUT"))) ||
        IsFailed(panel->AddControl(*button))) {
        delete button;
        return;
    }
    signOut_ = button;
    signOut_->SetActionId(kActionSignOut);
    signOut_->SetTextSize(32);
    signOut_->AddActionEventListener(*this);
}

result FormFacebook::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    r = FormHelper::UpdateHeaderTitle(this, Res(L"IDS_AMBR_HEADER_FACEBOOK"), String(L""));
    // The icon is set only when the logo was loaded; without it the title stands alone, and the
    // result is still that of setting the title.
    if (Header* header = GetHeader(); header && logo_) header->SetTitleIcon(logo_.get());
    return r;
}

result FormFacebook::_InitalizeFooter()
{
    if (FormMain* main = MainForm()) main->SetPreviousFormId(FormId::Settings);
    return FormHelper::SetFormFooter(this, this, 4, FormHelper::TAB_NONE);
}

ListItemBase* FormFacebook::CreateItem(int index, int)
{
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(456, 100), LIST_ANNEX_STYLE_NORMAL);
    // GetItemCount gives 1, so index 0 is the only filled row; another index would get a bare
    // item.
    if (index != 0) return item;
    if (itemNormal_) item->SetBackgroundBitmap(*itemNormal_, LIST_ITEM_DRAWING_STATUS_NORMAL);
    if (itemPressed_) item->SetBackgroundBitmap(*itemPressed_, LIST_ITEM_DRAWING_STATUS_PRESSED);
    // The id in a quieter grey that still reads on the row (contrast 4.5).
    const Color dark(17, 17, 17), faint(112, 112, 112);
    // The label covers 13 to 43 from the top and the id follows from 43 to 87, inside the row's
    // 100.
    item->AddElement(Rectangle(12, 13, 432, 30), kLabelElement, Res(L"IDS_AMBR_OPT1_EMAIL"), 30, dark, dark, dark, true);
    item->AddElement(Rectangle(12, 43, 432, 44), kIdElement, accountId_, 38, faint, faint, faint, true);
    return item;
}

bool FormFacebook::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

// Locks or unlocks the sign-out button and the footer's back button together, so that Back is
// disabled too while a result is awaited. Either control may be absent.
void FormFacebook::SetControlsEnabled(bool enabled)
{
    if (signOut_) {
        signOut_->SetEnabled(enabled);
        signOut_->Invalidate(false);
    }
    if (Footer* footer = GetFooter()) {
        footer->SetBackButtonEnabled(enabled);
        footer->Invalidate(true);
    }
}

void FormFacebook::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    // A press while a sign-out is in progress is dropped, so it does not lead to a second request.
    if (actionId != kActionSignOut || pApp == nullptr || pApp->IsProgressingFacebookSignOut()) return;
    SendUserEvent(kRequestSignOut, nullptr);
}

void FormFacebook::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // Freed at once, because none of the cases reads the arguments.
    Screens::DeleteArgs(args);
    FormMain* main = MainForm();
    switch (requestId) {
    case kRequestSignOut:
        if (Header* header = GetHeader()) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        if (AmbrelJobWorker* worker = pApp ? pApp->GetJobWorker() : nullptr) worker->SendUserEvent(kRequestSignOut, nullptr);
        SetControlsEnabled(false);
        break;
    case kSuccessSignOut:
        SetControlsEnabled(true);
        if (main) {
            main->SwitchForm(FormId::FacebookSignin, nullptr, -1, -1);
            // Set after the switch, so that the settings stand as the previous form whatever the
            // switch itself recorded.
            main->SetPreviousFormId(FormId::Settings);
        }
        break;
    case kFailureSignOut:
        // The page stays open after a failure, so the controls are given back for another try.
        SetControlsEnabled(true);
        if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        if (main) main->MsgBox(String(L"IDS_AMBR_OPT1_FACEBOOK"), String(L"IDS_IM_POP_FAILED_TO_SIGN_OUT"), MSGBOX_STYLE_OK, 5000);
        break;
    default: break;
    }
}
