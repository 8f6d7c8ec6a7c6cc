#include "screens/AddContactView.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ContactIdRules.h"
#include "seam/RequestController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

String Lower(String text)
{
    text.ToLowerCase();
    return text;
}

AddContactView* CurrentView()
{
    Frame* frame = IMManager::getFrame();
    return frame ? dynamic_cast<AddContactView*>(frame->GetCurrentForm()) : nullptr;
}

}  // namespace

AddContactController* AddContactController::Get()
{
    static AddContactController acc;   // the global controller of the add-contact screen
    return &acc;
}

bool AddContactController::IsValidContactName(const String& name)
{
    return name.GetLength() > 0 && ContactIdRules::IsValidEmailAddress(name, 0, name.GetLength());
}

void AddContactController::ShowMessage(IMView* view, const char* textId)
{
    if (view != nullptr) view->InitializeAndShowPopup(0, Text(textId));
}

bool AddContactController::AddContact()
{
    AddContactView* view = CurrentView();
    if (view == nullptr) return false;
    String id = view->GetEmailIdTextFieldText();
    id.Trim();
    String key = Lower(id);
    ContactModel* contacts = IMManager::GetContactModel();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    GroupModel* groups = IMManager::GetGroupModel();
    if (contacts == nullptr || properties == nullptr || groups == nullptr) return false;
    std::unique_ptr<Contact> known(contacts->GetContactByUsername(IMString(key)));
    // The own address is compared with both sides lower-cased.
    if (key == Lower(properties->GetUserName())) {
        ShowMessage(view, "IDS_ADD_SELF_CONTACT_ERROR");
        return false;
    }
    if (known && known->GetOnBuddyList()) {
        ShowMessage(view, "IDS_CONTACT_EXISTS_ERROR");
        return false;
    }
    String groupId = Lower(String(kDefaultGroup));
    Group* group = groups->FindByGroupId(IMString(groupId));
    if (group == nullptr) {
        group = groups->CreateGroup();
        group->SetGroupName(IMString(String(kDefaultGroup)));
        group->SetGroupId(IMString(groupId));
        groups->SaveOrUpdate(group);
    }
    RequestController* controller = IMManager::GetRequestController();
    if (controller == nullptr) {
        delete group;
        return false;
    }
    // The group and the texts belong to the request.
    controller->CreateContactInExistingGroup(group, new IMString(id), new IMString(), new IMString());
    return true;
}

void AddContactController::ValidateAndAdd(IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (screen == nullptr) return;
    String text = screen->GetEmailIdTextFieldText();
    text.Trim();
    if (text.IsEmpty() || !IsValidContactName(text)) {
        ShowMessage(view, "IDS_INVALID_EMAIL_ID");
    } else {
        overlayStatus_ = 0;
        if (AddContact()) {
            screen->ClearData();
            IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        }
    }
    keptText_ = String();
}

void AddContactController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (screen == nullptr) return;
    switch (actionId) {
    case kAdd: ValidateAndAdd(view); break;
    case kKeypadDone:
        screen->SetRememberedAddress(screen->GetEmailIdTextFieldText());
        ValidateAndAdd(view);
        break;
    case kCancel:
        if (screen->GetEmailField() != nullptr) screen->GetEmailField()->SetText(String());
        keptText_ = String();
        screen->ClearData();
        IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        break;
    default: break;
    }
}

void AddContactController::processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction, IMView* view)
{
    processAction(source, kKeypadDone, view);
}

void AddContactController::processFormBackRequested(const Qel::Ui::Control& source, IMView* view)
{
    processAction(source, kCancel, view);
}

void AddContactController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    if (auto* screen = dynamic_cast<AddContactView*>(view)) screen->LayoutControls(view);
}

bool AddContactView::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("AddContactView"));
    return true;
}

result AddContactView::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    for (auto [action, textId] : {std::pair<int, const char*>{AddContactController::kAdd, "IDS_ADD_CONTACT"},
                                  std::pair<int, const char*>{AddContactController::kCancel, "IDS_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    footer->SetBackButton();
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());

    Rectangle client = GetClientAreaBounds();
    int w = client.width;
    panel_ = new ScrollPanel();
    panel_->Construct(Rectangle(0, 0, w, client.height));
    AddControl(panel_);
    label_ = new Label();
    label_->Construct(Rectangle(12, 0, w - 24, 56), Text("IDS_EMAIL_ID"));
    label_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    panel_->AddControl(label_);
    field_ = new EditField();
    field_->Construct(Rectangle(12, 56, w - 24, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 100);
    field_->SetName(String("IDC_ADD_CONTACT_ADDRESS"));
    field_->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    field_->SetTextPredictionEnabled(false);
    field_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_DONE);
    field_->AddKeypadEventListener(*this);
    field_->AddActionEventListener(*this);
    panel_->AddControl(field_);
    return E_SUCCESS;
}

void AddContactView::LayoutControls(IMView*)
{
    Rectangle client = GetClientAreaBounds();
    if (panel_ == nullptr) return;
    panel_->SetBounds(0, 0, client.width, client.height);
    label_->SetBounds(12, 0, client.width - 24, 56);
    field_->SetBounds(12, 56, client.width - 24, 100);
    RequestRedraw();
}

bool AddContactView::updateScreen()
{
    CleanActivePopups();
    remembered_ = String();
    AddContactController::Get()->SetOverLayStatus(1);
    if (field_ != nullptr) field_->SetText(AddContactController::Get()->GetKeptText());
    return true;
}

String AddContactView::GetEmailIdTextFieldText() const { return field_ ? field_->GetText() : String(); }

void AddContactView::ClearData() { remembered_ = String(); }
