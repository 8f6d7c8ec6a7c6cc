/*
 * Builds the share popup, fills its list and passes the chosen row to the viewer that owns it. The
 * popup is its own item provider, list listener and action listener. A row's index plus
 * SHARE_AMBREL is the share method, so the row texts and the viewer's enum must keep the same
 * order. Choosing a row or cancelling hides the popup and shows the active form again.
 */
#include "viewer/PopupShare.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "app/Pelago.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"
#include "viewer/PelagoContentDetailViewer.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {
// One text per row, indexed by CreateItem; GetItemCount must not exceed the entries here.
const wchar_t* const kRowTexts[] = {L"IDS_AMBR_OPT1_AMBREL", L"IDS_COM_BODY_MESSAGES", L"IDS_AMBR_OPT1_EMAIL",
                                    L"IDS_AMBR_OPT1_FACEBOOK"};
FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
}  // namespace

PopupShare::PopupShare(PelagoContentDetailViewer* owner, const String& contentId) : owner_(owner), contentId_(contentId)
{
    Construct(String(L"IDP_POPUP_SHARE_NEW"));
    if (ListView* list = List()) {
        list->SetItemProvider(*this);
        list->AddListViewItemEventListener(*this);
    }
    if (auto* cancel = dynamic_cast<Button*>(GetControl(String(L"IDC_BTNCANCEL"), true))) {
        // A blank picture of the button's own size for both states.
        Qel::Graphics::Rectangle bounds = cancel->GetBounds();
        Qel::Graphics::Canvas canvas;
        Qel::Graphics::Bitmap blank;
        // If either step fails, the button keeps the look it has from the resource but still gets
        // its action below.
        if (!IsFailed(canvas.Construct(Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height))) &&
            !IsFailed(blank.Construct(canvas, Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height)))) {
            cancel->SetNormalBackgroundBitmap(blank);
            cancel->SetPressedBackgroundBitmap(blank);
        }
        cancel->SetActionId(kActionCancel);
        cancel->AddActionEventListener(*this);
    }
}

PopupShare::~PopupShare()
{
    // The list has this popup as provider and listener, so it is let go while the popup's
    // overrides still work.
    if (ListView* list = List()) {
        list->RemoveListViewItemEventListener(*this);
        RemoveControl(*list);
    }
}

ListView* PopupShare::List() const { return dynamic_cast<ListView*>(GetControl(String(L"IDC_LISTITEMS"), true)); }

ListItemBase* PopupShare::CreateItem(int index, int)
{
    // Keeps the index inside kRowTexts; a row outside it gets no item.
    if (index < 0 || index >= GetItemCount()) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(340, 100), LIST_ANNEX_STYLE_NORMAL);
    Qel::Graphics::Color black(0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(28, 28, 392, 44), PelagoContentDetailViewer::SHARE_AMBREL + index,
                     Nimbo::Util::GetStringRes(String(kRowTexts[index])), 38, black, black, black, true);
    return item;
}

bool PopupShare::DeleteItem(int, ListItemBase* item, int)
{
    // Frees what CreateItem allocated with new.
    delete item;
    return true;
}

result PopupShare::Show()
{
    SetShowState(true);
    return Popup::Show();
}

void PopupShare::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus)
{
    FormMain* main = MainForm();
    // A non-null form also proves pApp is set, which the Facebook check below relies on.
    if (main == nullptr) return;
    SetShowState(false);
    // Row 0 gives 101 and row 3 gives 104, which is SHARE_FACEBOOK.
    const int method = index + PelagoContentDetailViewer::SHARE_AMBREL;
    if (method == PelagoContentDetailViewer::SHARE_FACEBOOK && !pApp->IsFacebookSignedIn())
        main->MsgBox(String(L"IDS_AMBR_OPT1_AMBREL"),
                     String(L"IDS_AMBR_POP_SIGN_IN_TO_YOUR_FACEBOOK_ACCOUNT_IN_SETTINGS_FIRST"), 1);
    else if (owner_)
        owner_->ShareContent(method);
    main->GetActiveForm()->Show();
}

void PopupShare::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    FormMain* main = MainForm();
    if (actionId != kActionCancel || main == nullptr) return;
    SetShowState(false);
    main->GetActiveForm()->Show();
}
