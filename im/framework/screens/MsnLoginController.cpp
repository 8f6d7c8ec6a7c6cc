#include "screens/MsnLoginController.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "screens/MsnLoginScreen.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

MsnLoginController* MsnLoginController::Get()
{
    static MsnLoginController msnlc;   // the global controller of the MSN login screen
    return &msnlc;
}

void MsnLoginController::processAction(const Qel::Ui::Control& source, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<MsnLoginScreen*>(view);
    if (actionId == kCancelTypeAction && screen != nullptr) {
        if (screen->TypePopup() != nullptr) screen->TypePopup()->SetShowState(false);
        screen->RequestRedraw();
        return;
    }
    if (actionId == kPrivacyPolicyAction && screen != nullptr) {
        screen->InitAndShowPopup(LoginScreen::kNoticesPopup,
                                 IMManager::GetStringFromResource(String("IDS_VIEW_PRIVACY_POLICY")));
        return;
    }
    loginControllerProcessAction(source, actionId, view);
}

void MsnLoginController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    auto* screen = dynamic_cast<MsnLoginScreen*>(view);
    if (screen != nullptr && screen->TypePopup() != nullptr) {
        int w = screen->GetClientAreaBounds().width;
        screen->TypePopup()->SetSize(464, 386);
        screen->TypeRow()->SetBounds(0, 0, w, MsnLoginScreen::kTypeRowHeight);
        screen->TypeList()->SetBounds(0, 0, 452, 200);
        screen->TypeCancel()->SetBounds(52, 216, 360, 68);
    }
    LayoutControls(view);
}

void MsnLoginController::processListViewItemStateChanged(ListView&, int index, int, ListItemStatus, IMView* view)
{
    auto* screen = dynamic_cast<MsnLoginScreen*>(view);
    if (index != 0 || screen == nullptr || screen->TypePopup() == nullptr) return;
    screen->TypePopup()->SetShowState(true);
    screen->TypePopup()->Draw();
    screen->TypePopup()->Show();
}

ListItemBase* MsnLoginController::processCreateItem(int, int, IMView* view)
{
    int w = view ? view->GetClientAreaBounds().width : 480;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(w, MsnLoginScreen::kTypeRowHeight), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(Color(40, 44, 56, 255));   // under the white text
    item->AddElement(Rectangle(12, 30, w - 24, 40), kTypeRowElement,
                     IMManager::GetStringFromResource(String("IDS_SELECT_TYPE")), 38, Color::COLOR_WHITE,
                     Color::COLOR_WHITE, Color::COLOR_WHITE, true);
    return item;
}

bool MsnLoginController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void MsnLoginController::appendEditfield(String* id)
{
    if (id == nullptr) return;
    int at = -1;
    if (!IsFailed(id->IndexOf(mchar('@'), 0, at)) && at >= 0) id->Remove(at, id->GetLength() - at);
}
