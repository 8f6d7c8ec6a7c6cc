/*
 * Lets the user choose a play list, or create one, and leaves the choice in the form manager. Row
 * 0 leads to the create screen and the rows after it are the player's play lists in index order. A
 * tap on a play list stores its index and goes back, where the calling screen can pick it up;
 * Cancel goes back without touching the stored index. GetItemCount, CreateItem and
 * OnListViewItemStateChanged share the offset of one row and must change together.
 */
#include "Form/MyMusic/SelectMyAlbumForm.h"

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

bool SelectMyAlbumForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

result SelectMyAlbumForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this) r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    if (Header* header = GetHeader()) {
        header->RemoveAllButtons();
        header->RemoveAllItems();
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(u"STR_PLAYLISTS_ABB"));
    }
    if (Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        FooterItem item;
        item.Construct(kCancelAction);
        item.SetText(Text(u"STR_CANCEL"));
        footer->AddItem(item);
        footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        footer->AddActionEventListener(*this);
    }
    SetFormBackEventListener(this);   // the back key goes back, as Cancel does
    m_pList = new ListView();
    // A list that fails to construct is not yet part of the form, so it is deleted here; the null
    // pointer also makes the tap handler return early.
    if (m_pList->Construct(Rectangle(0, 0, 480, FitHeight(0, 615)), true, false) != E_SUCCESS) {
        delete m_pList;
        m_pList = nullptr;
        return E_FAILURE;
    }
    m_pList->SetName(String(u"IDC_PLAYLIST_CHOICE"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    m_pList->SetTextOfEmptyList(String());
    AddControl(*m_pList);
    return E_SUCCESS;
}

result SelectMyAlbumForm::OnTerminating() {
    // Matches the registration in OnInitializing and comes before the base class shuts the form
    // down.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    return BaseForm::OnTerminating();
}

int SelectMyAlbumForm::GetItemCount() {
    // The extra row is the create entry, so the list has one row even without a player or play
    // lists.
    return (MusicPlayer::ms_this ? MusicPlayer::ms_this->GetMyAlbumCount() : 0) + 1;
}

ListItemBase* SelectMyAlbumForm::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    const Qel::Graphics::Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    if (index == 0) {
        // With an item width of 480 the text is 456 wide, which leaves 12 on both sides.
        item->AddElement(Rectangle(12, 0, itemWidth - 24, 100), 402, Text(u"STR_CREATE_PLAYLIST"), 38, text, text, text,
                         true);
        return item;
    }
    MusicPlayer* p = MusicPlayer::ms_this;
    Playlist* list = p ? p->GetMyAlbum(index - 1) : nullptr;
    // A play list that cannot be found gives a blank row, not null.
    if (!list) return item;
    // The picture is optional: without it the name still starts at 114, so the names stay aligned.
    if (Qel::Graphics::Bitmap* picture = ResManager::ms_this ? ResManager::ms_this->GetBitmap(
                                                                   String(u"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS"))
                                                             : nullptr)
        item->AddElement(Rectangle(8, 2, 96, 96), 400, *picture);
    item->AddElement(Rectangle(114, 0, 354, 100), 401, list->m_strName, 38, text, text, text, true);
    return item;
}

bool SelectMyAlbumForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SelectMyAlbumForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    FormManager* forms = FormManager::ms_this;
    if (!forms || !m_pList) return;
    if (index == 0) {
        // The create screen stores the index of the new play list in m_nSelectedMyAlbumIndex
        // itself, so nothing is set here.
        forms->SetCurrentForm(FORM_CREATE_MY_ALBUM, false, false);
        return;
    }
    // Row 3 stores index 2. This is done before HistoryBack, so that the choice is in place when
    // the earlier screen returns.
    forms->m_nSelectedMyAlbumIndex = index - 1;
    forms->HistoryBack();
}

void SelectMyAlbumForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId == kCancelAction && FormManager::ms_this) FormManager::ms_this->HistoryBack();
}
