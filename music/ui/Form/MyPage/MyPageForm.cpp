/*
 * Builds a scrolling menu of four entries with account controls below it, and turns taps into form
 * changes, a browser launch or a sign-out. The form is the list's item provider and listener, so
 * rows are made on demand from a constant table, and the sign-in state is read from the data
 * manager each time a row is made or chosen. Signing out therefore has to clear that state before
 * the list is updated. The scroll panel must exist before the list and the buttons, which are
 * added to it.
 */
#include "Form/MyPage/MyPageForm.h"

#include <algorithm>
#include <memory>

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

DataManager* Data() { return DataManager::ms_this; }
// Without a data manager nobody counts as signed in, so the account entries are dimmed and the
// sign-in buttons appear.
bool SignedIn() { return Data() && Data()->IsSignedIn(); }

void Open(FormType type) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(type, true, false);
}

// An entry's icon, text key and target; the dimmed icon stands while signed out.
struct Entry {
    const char16_t* icon;
    const char16_t* dimIcon;
    const char16_t* text;
    FormType target;
};
// The order must match kBasketEntry to kHelpEntry, since rows and taps index this table directly.
// A null dimmed icon is allowed just where NeedsAccount is false, because CreateItem then does not
// read it. The target of the help entry is not used: that tap goes to the browser first.
const Entry kEntries[MyPageForm::kEntryCount] = {
    {u"RES_COMMON_IMAGE_WISH", nullptr, u"STR_BASKET_HEADER", FORM_BASKET},
    {u"RES_COMMON_IMAGE_PURCHASE", u"RES_COMMON_IMAGE_PURCHASE_DIM", u"STR_MY_PAGE_MENU_PURCHASELIST",
     FORM_PURCHASED_LIST},
    {u"RES_COMMON_IMAGE_PAYMENT", u"RES_COMMON_IMAGE_PAYMENT_DIM", u"STR_MY_PAGE_MENU_PAYMENT", 63},
    {u"RES_COMMON_IMAGE_HELP", nullptr, u"STR_MY_PAGE_MENU_HELP", 0},
};

// Dimming in CreateItem and the refusal of a tap both ask this. A further entry that needs an
// account must also be enabled and disabled in OnInitializing and SignOut, which name the two
// entries themselves.
bool NeedsAccount(int index) { return index == MyPageForm::kPurchasedEntry || index == MyPageForm::kPaymentEntry; }

}  // namespace

bool MyPageForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result MyPageForm::OnInitializing() {
    BaseTabForm::OnInitializing();
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    InitializeHeader(m_pHeader = GetHeader());
    SetTabSelected(3);
    m_pScrollPanel = new ScrollPanel();
    // The panel is at most 582 high and shrinks with a smaller client area: 600 gives 582, 500
    // gives 500. If Construct fails, the panel has not been added to the form yet, so it is
    // deleted here.
    if (m_pScrollPanel->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height))) != E_SUCCESS) {
        delete m_pScrollPanel;
        m_pScrollPanel = nullptr;
        return E_FAILURE;
    }
    m_pScrollPanel->SetName(String(u"IDC_MY_PAGE_PANEL"));
    AddControl(*m_pScrollPanel);
    // Comes after the panel is in place, because CreateListView adds the list to it.
    if (!CreateListView()) return E_FAILURE;
    m_pList->SetItemEnabled(kPurchasedEntry, SignedIn());
    m_pList->SetItemEnabled(kPaymentEntry, SignedIn());
    CreateButtons(SignedIn());
    // The purchased list is fetched again when it is opened.
    if (DataManager* d = Data()) {
        d->RemoveAllPurchasedTracks();
        d->RemoveAllPurchasedAlbums();
    }
    return E_SUCCESS;
}

result MyPageForm::OnTerminating() {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseTabForm::OnTerminating();
}

void MyPageForm::InitializeHeader(Header* header) {
    // Without the player button's picture the header is left as it is, and the form still opens.
    if (!header || !CatalogueFrame::Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL")) return;
    CatalogueFrame::SetUpHeader(*header, *this, Text(u"STR_MY_PAGE_ABB"), -1, false, kPlayerAction);
}

bool MyPageForm::CreateListView() {
    m_pList = new ListView();
    // The height of 400 is the four rows of 100 that CreateItem makes. The controls below start at
    // 408 or 410, so a change of row height or entry count has to move them too.
    if (m_pList->Construct(Rectangle(0, 0, 480, 400), true, false) != E_SUCCESS) {
        delete m_pList;
        m_pList = nullptr;
        return false;
    }
    m_pList->SetName(String(u"IDC_MY_PAGE_MENU"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    m_pScrollPanel->AddControl(*m_pList);
    return true;
}

// Centres the button: 58 on both sides of 364 makes the 480 of the panel. The action id comes back
// in OnActionPerformed, so a new button needs a case there. The button scrolls with the panel,
// which y is relative to.
Button* MyPageForm::AddButton(const char16_t* name, int y, int action, const char16_t* key) {
    auto* button = new Button();
    button->Construct(Rectangle(58, y, 364, 64), Text(key));
    button->SetName(String(name));
    button->SetActionId(action);
    button->AddActionEventListener(*this);
    m_pScrollPanel->AddControl(*button);
    return button;
}

// Runs once while the form starts and again from SignOut with false. The signed-in branch returns
// early; the other first takes away the address and the sign-out button, if there are any, and
// then adds the two sign-in buttons in the same place.
void MyPageForm::CreateButtons(bool signedIn) {
    if (!m_pScrollPanel) return;
    if (signedIn) {
        m_pEmailLabel = new Label();
        m_pEmailLabel->Construct(Rectangle(0, 410, 480, 40), Data() ? Data()->GetLoginId() : String());
        m_pEmailLabel->SetName(String(u"IDC_MY_PAGE_EMAIL"));
        m_pEmailLabel->SetTextConfig(38, LABEL_TEXT_STYLE_NORMAL);
        m_pEmailLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        m_pScrollPanel->AddControl(*m_pEmailLabel);
        m_pSignOutButton = AddButton(u"IDC_MY_PAGE_SIGN_OUT", 462, kSignOutAction, u"STR_MY_PAGE_BTN_SIGNOUT");
        return;
    }
    if (m_pEmailLabel) m_pScrollPanel->RemoveControl(*m_pEmailLabel);
    if (m_pSignOutButton) m_pScrollPanel->RemoveControl(*m_pSignOutButton);
    // Cleared so that nothing reaches the removed controls through these members or their getters.
    m_pEmailLabel = nullptr;
    m_pSignOutButton = nullptr;
    // Both above the footer: the menu's four rows, then the two buttons.
    AddButton(u"IDC_MY_PAGE_SIGN_IN", 408, kSignInAction, u"STR_MY_PAGE_BTN_SIGNIN");
    AddButton(u"IDC_MY_PAGE_SIGN_UP", 480, kSignUpAction, u"STR_MY_PAGE_BTN_SIGNUP");
}

result MyPageForm::OnDraw() {
    // The canvas belongs to the caller and is freed at the end of the method; the bar's bitmap is
    // borrowed and must not be deleted here.
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    Qel::Graphics::Bitmap* bar = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_CATALOGUE_BAR_BG");
    if (canvas && bar) canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    return E_SUCCESS;
}

// ---- The entries ----------------------------------------------------------------------

ListItemBase* MyPageForm::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    // An index outside the table gives a blank row instead of null.
    if (index < 0 || index >= kEntryCount) return item;
    const Entry& e = kEntries[index];
    // Read while the row is made, so a change of sign-in shows once the list makes its rows again.
    bool dim = NeedsAccount(index) && !SignedIn();
    if (Qel::Graphics::Bitmap* icon = CatalogueFrame::Picture(dim ? e.dimIcon : e.icon))
        item->AddElement(Rectangle(12, 24, 52, 52), 0, *icon, icon, icon);
    const Color text = dim ? Color(100, 111, 127, 255) : SYSTEM_COLOR_LIST_ITEM_TEXT;
    // Entries other than the basket have one line of text. The basket has two: the name from 12 to
    // 56 and the counts from 56 to 86 in the row of 100.
    if (index != kBasketEntry) {
        item->AddElement(Rectangle(74, 24, 394, 50), 1, Text(e.text), 38, text, text, text, true);
        return item;
    }
    item->AddElement(Rectangle(74, 12, 394, 44), 1, Text(e.text), 38, text, text, text, true);
    DataManager* d = Data();
    // Albums and tracks are counted apart and joined by one space. Without a data manager both
    // counts are 0.
    String counts = FormText::Count(d ? d->GetAlbumBasketItemCount() : 0, u"STR_1_ALBUM", u"STR_N_ALBUMS");
    counts.Append(u" ");
    counts.Append(FormText::Count(d ? d->GetTrackBasketItemCount() : 0, u"STR_1_TRACK", u"STR_N_TRACKS"));
    item->AddElement(Rectangle(74, 56, 394, 30), 2, counts, 30, TextColours::kSecondLine, Color(255, 255, 255, 255),
                     TextColours::kSecondLine, true);
    return item;
}

bool MyPageForm::DeleteItem(int, ListItemBase* item, int) {
    // The list hands back a row that CreateItem allocated; returning true tells it that the row
    // has been dealt with here.
    delete item;
    return true;
}

void MyPageForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status) {
    if (status != LIST_ITEM_STATUS_SELECTED || index < 0 || index >= kEntryCount) return;
    if (NeedsAccount(index) && !SignedIn()) return;   // dimmed
    // Must come before the table's target is used, since help has no form to open.
    if (index == kHelpEntry) return LaunchBrowserControl(Data() ? Data()->GetHelpUrl() : String());
    Open(kEntries[index].target);
}

void MyPageForm::LaunchBrowserControl(const String& url) {
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    std::unique_ptr<Qel::App::AppControl> control(
        manager ? manager->FindAppControlN(String(Qel::App::APPCONTROL_BROWSER), String(Qel::App::OPERATION_VIEW))
                : nullptr);
    if (!control) return;
    String argument(u"url:");
    argument.Append(url);
    Qel::Base::Collection::ArrayList args;
    args.Construct(10);
    // The list holds a pointer to the local string, so the string has to outlive Start.
    // RemoveAll(false) then drops the pointer without deleting it; true would delete an object on
    // the stack.
    args.Add(&argument);
    control->Start(&args, nullptr);
    args.RemoveAll(false);
}

// ---- Actions --------------------------------------------------------------------------

void MyPageForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case kSignInAction: Open(FORM_SIGN_IN); break;
    case kSignUpAction: Open(FORM_SIGN_UP); break;
    case kSignOutAction: SignOut(); break;
    case kPlayerAction: Open(FORM_PLAYER); break;
    // Other ids, such as those of the tabs, are left to the base form.
    default: BaseTabForm::OnActionPerformed(source, actionId);
    }
}

// The data manager forgets the password and the tokens with the flag; the
// address stays for the next sign-in.
void MyPageForm::SignOut() {
    // The flag goes first: the rows made after UpdateList ask SignedIn() for their icon and
    // colour. The two account entries are then disabled, and the buttons are exchanged before the
    // form is drawn.
    if (DataManager* d = Data()) d->SetSignedIn(false);
    if (m_pList) {
        m_pList->UpdateList();
        m_pList->SetItemEnabled(kPurchasedEntry, false);
        m_pList->SetItemEnabled(kPaymentEntry, false);
    }
    CreateButtons(false);
    Draw();
    Show();
}

void MyPageForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // The message is shown for error 1 alone, while the base form gets every error afterwards.
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void MyPageForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState state) {
    // Any player's stop and start count here.
    CatalogueFrame::FollowPlayer(m_pHeader, E_PLAYER_TYPE_BASIC, state, kPlayerAction);
}
