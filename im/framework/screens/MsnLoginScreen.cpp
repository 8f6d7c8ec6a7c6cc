#include "screens/MsnLoginScreen.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "screen/BackKeyPopup.h"
#include "screens/MsnLoginController.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The account kinds in list order; the texts of the first three are the
// "@domain" put after the name part of the ID.
const char* const kTypeTexts[PopupListListener::kRowCount] = {"IDS_LIVE", "IDS_HOTMAIL", "IDS_MSN",
                                                              "IDS_OTHER_EMAIL"};
constexpr int kFirstTypeElement = 603;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

}  // namespace

ListItemBase* PopupListListener::CreateItem(int index, int)
{
    if (index < 0 || index >= kRowCount) return nullptr;
    Form* form = IMManager::getFrame() ? IMManager::getFrame()->GetCurrentForm() : nullptr;
    int w = form ? form->GetClientAreaBounds().width : 480;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(w, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(12, 31, w - 24, 38), kFirstTypeElement + index, Text(kTypeTexts[index]), 38,
                     Color::COLOR_BLACK, Color::COLOR_WHITE, Color::COLOR_WHITE, true);
    return item;
}

bool PopupListListener::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void PopupListListener::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    if (index < 0 || index >= kRowCount || IMManager::getFrame() == nullptr) return;
    auto* screen = dynamic_cast<MsnLoginScreen*>(IMManager::getFrame()->GetCurrentForm());
    if (screen == nullptr || screen->IdField() == nullptr) return;
    auto* controller = static_cast<LoginController*>(screen->getController());
    screen->TypePopup()->SetShowState(false);
    String id = screen->IdField()->GetText();
    MsnLoginController::appendEditfield(&id);
    id.Append(index == kRowCount - 1 ? String("@") : Text(kTypeTexts[index]));
    screen->IdField()->SetText(id);
    String user = screen->IdField()->GetText();
    String password = screen->PasswordField()->GetText();
    controller->SetCredentials(user, password);
    if (PropertiesModel* properties = IMManager::GetPropertiesModel()) {
        properties->SetUserName(user);
        properties->SetEmailId(user);
        properties->SetPassword(password);   // kept only while saving the password is on
    }
    screen->RequestRedraw();
}

MsnLoginScreen::MsnLoginScreen() = default;

MsnLoginScreen::~MsnLoginScreen() { DeleteTypePopup(); }

IMController* MsnLoginScreen::getController() { return MsnLoginController::Get(); }

bool MsnLoginScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("MsnLoginScreen"));
    return true;
}

result MsnLoginScreen::OnInitializing()
{
    result r = LoginScreen::OnInitializing();
    if (IsFailed(r)) return r;
    int w = GetClientAreaBounds().width;
    MoveFieldsBelowRow();
    typeRow_ = new ListView();
    typeRow_->Construct(Rectangle(0, 0, w, kTypeRowHeight), false, false);
    typeRow_->SetName(String("IDC_MSN_TYPE_ROW"));
    typeRow_->SetSweepEnabled(false);
    typeRow_->SetItemProvider(*this);
    typeRow_->AddListViewItemEventListener(*this);
    Panel()->AddControl(typeRow_);

    typeProvider_ = std::make_unique<PopupListListener>();
    typeList_ = new ListView();
    typeList_->Construct(Rectangle(0, 0, 452, 200), true, false);
    typeList_->SetName(String("IDC_MSN_TYPE_LIST"));
    typeList_->SetSweepEnabled(false);
    typeList_->SetBackgroundColor(Color::COLOR_WHITE);
    typeList_->SetItemProvider(*typeProvider_);
    typeList_->AddListViewItemEventListener(*typeProvider_);

    auto* popup = new BackKeyPopup();
    popup->PressOnBack(MsnLoginController::kCancelTypeAction, *this);
    typePopup_ = popup;
    typePopup_->Construct(true, Qel::Graphics::Dimension(464, 386));
    typePopup_->SetName(String("IDC_MSN_TYPE_POPUP"));
    typePopup_->SetTitleText(Text("IDS_SELECT_TYPE"));
    typeCancel_ = new Button();
    typeCancel_->Construct(Rectangle(52, 216, 360, 68), Text("IDS_CANCEL"));
    typeCancel_->SetName(String("IDC_MSN_TYPE_CANCEL"));
    typeCancel_->SetActionId(MsnLoginController::kCancelTypeAction);
    typeCancel_->AddActionEventListener(*this);
    typePopup_->AddControl(typeList_);
    typePopup_->AddControl(typeCancel_);
    return E_SUCCESS;
}

// The login form's controls start at the top of the panel; the account-type
// row takes the first 100 pixels here.
void MsnLoginScreen::MoveFieldsBelowRow()
{
    ScrollPanel* panel = Panel();
    for (int i = 0; i < panel->GetControlCount(); ++i) {
        Qel::Ui::Control* control = panel->GetControl(i);
        Rectangle b = control->GetBounds();
        control->SetBounds(b.x, b.y + kTypeRowHeight, b.width, b.height);
    }
}

result MsnLoginScreen::OnTerminating()
{
    DeleteTypePopup();
    return LoginScreen::OnTerminating();
}

void MsnLoginScreen::DeleteTypePopup()
{
    delete typePopup_;   // with the type list and the cancel button
    typePopup_ = nullptr;
    typeList_ = nullptr;
    typeCancel_ = nullptr;
}
