/*
 * Runs one screen of album rows in three variants, picked by m_kind through kLooks and through the
 * switches that choose the data manager's list. OnInitializing registers the listeners, then
 * either shows the rows at once or puts up the loading popup and sends requests. The answers come
 * back through OnRequestCompleted and OnRequestErrorOccurred, which close the popup and call
 * RefreshList once nothing more is awaited. Featured albums take two stages, first the IDs and
 * then each album's details, counted down in m_nPendingCount. The two charts take one stage,
 * repeated for earlier days by moving m_chartDate.
 */
#include "Form/Featured/AlbumListForms.h"

#include <algorithm>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

// What the three lists differ in: title, actions (player, basket, search,
// play-list selection, basket selection), the selection forms and the log name.
struct ListLook {
    const char* className;
    const char16_t* titleKey;
    int basket, search, playlist, toBasket;
    FormType playlistForm, basketForm;
};

// Indexed by m_kind, so the rows must stay in the order of the Kind enum: NEW_RELEASES is 1 and
// picks the second row. The featured row has action numbers of its own, so handlers compare
// against this table and not against fixed numbers.
const ListLook kLooks[] = {
    {"TopAlbumsForm", u"STR_TOP_ALBUMS", 200, 301, 302, 303, 6, 7},
    {"NewReleasesForm", u"STR_NEW_RELEASES", 200, 301, 302, 303, 12, 13},
    {"FeaturedAlbumsForm", u"STR_FEATURED_ALBUM", 101, 201, 202, 203, 15, 16},
};

DataManager* Data() { return DataManager::ms_this; }

// Eight digits with zeros filled in, so 7 March 2024 becomes 20240307.
String DateText(const Qel::Base::DateTime& d) {
    String text;
    text.Format(16, u"%4d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return text;
}

}  // namespace

bool AlbumListForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

// Read afresh from the data manager on each call, so loops and the list control follow a list that
// grows or shrinks. Without a manager it is 0, which also keeps loops over the rows from running.
int AlbumListForm::Count() const {
    DataManager* d = Data();
    if (!d) return 0;
    switch (m_kind) {
    case TOP_ALBUMS: return d->GetTopAlbumCount();
    case NEW_RELEASES: return d->GetNewReleaseCount();
    default: return d->GetFeaturedAlbumCount();
    }
}

// Gives an empty string without a data manager; callers take an empty ID as a row with nothing to
// open or ask for. The index is passed on unchecked.
String AlbumListForm::IdAt(int i) const {
    DataManager* d = Data();
    if (!d) return String();
    switch (m_kind) {
    case TOP_ALBUMS: return d->GetTopAlbumID(i);
    case NEW_RELEASES: return d->GetNewReleaseID(i);
    default: return d->GetFeaturedAlbumID(i);
    }
}

// Null while the album's details are not held, even though its ID is already in the list.
Album* AlbumListForm::AlbumAt(int i) const { return Data() ? Data()->GetAlbum(IdAt(i)) : nullptr; }

// Listeners are added before any request goes out, so that no answer can come before the form is
// listening.
result AlbumListForm::OnInitializing() {
    BaseForm::OnInitializing();
    const ListLook& look = kLooks[m_kind];
    if (RequestManager* r = RequestManager::ms_this) {
        r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
        // Of the three kinds, only the featured list sends requests for single albums, so only it
        // listens for their answers.
        if (m_kind == FEATURED_ALBUMS) r->AddRequestEventListener(REQUEST_TYPE_ALBUM, *this);
        r->AddRequestEventListener(m_kind == TOP_ALBUMS     ? REQUEST_TYPE_TOP_ALBUM
                                   : m_kind == NEW_RELEASES ? REQUEST_TYPE_NEW_RELEASE
                                                            : REQUEST_TYPE_FEATURED_ALBUM,
                                   *this);
    }
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    if (!CatalogueFrame::Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") ||
        !CatalogueFrame::Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"))
        return E_FAILURE;
    if ((m_pHeader = GetHeader())) CatalogueFrame::SetUpHeader(*m_pHeader, *this, Text(look.titleKey), look.basket, true);
    if ((m_pFooter = GetFooter())) {
        CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this,
                                    {{look.search, u"STR_SEARCH"}, {look.playlist, u"STR_ADD_TO_PLAYLIST_ABB"},
                                     {look.toBasket, u"STR_ADD_TO_BASKET_ABB"}},
                                    true);
        // Items 1 and 2 lead to the selection forms, which need a list to select from; they stay
        // off until RefreshList turns them on. Search, item 0, works from the start.
        m_pFooter->SetItemEnabled(1, false);
        m_pFooter->SetItemEnabled(2, false);
    }
    // Three cases: no IDs held asks for the list, IDs with some details missing waits for those
    // details, and a complete list is shown straight away.
    if (m_kind == FEATURED_ALBUMS) {
        if (Count() == 0) {
            CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
            if (RequestManager::ms_this) RequestManager::ms_this->RequestFeaturedAlbum();
        } else if ((m_nPendingCount = RequestMissingDetails()) > 0) {
            CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
        } else {
            RefreshList();
        }
    } else {
        // The search for a chart starts from today with a full set of retries; the error handler
        // moves both values from here.
        Qel::System::SystemTime::GetCurrentTime(m_chartDate);
        m_nRetryCount = 0;
        if (Count() == 0) {
            CatalogueFrame::ShowLoading(*this, *this, kLoadingPopup);
            RequestList();
        } else {
            RefreshList();
        }
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result AlbumListForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseForm::OnTerminating();
}

// Works from m_chartDate alone, so a retry only has to move that date and call this again.
void AlbumListForm::RequestList() {
    RequestManager* r = RequestManager::ms_this;
    if (!r) return;
    if (m_kind == TOP_ALBUMS) {
        r->RequestTopAlbum(DateText(m_chartDate));
    } else {
        // A copy, because AddDays changes the object in place and m_chartDate must stay the end of
        // the range. With a chart date of 20 March the range asked for is 20240310 to 20240320,
        // and a retry shifts both ends by one day.
        Qel::Base::DateTime from = m_chartDate;
        from.AddDays(-10);
        r->RequestNewRelease(DateText(from), DateText(m_chartDate));
    }
}

// Callers store the result in m_nPendingCount after the loop has ended, so the count relies on
// answers arriving later than this call.
int AlbumListForm::RequestMissingDetails() {
    int sent = 0;
    for (int i = 0; i < Count(); ++i) {
        String id = IdAt(i);
        // Data() needs no null check here: without a manager Count() is 0 and the loop body is not
        // reached.
        if (id.IsEmpty() || Data()->GetAlbum(id) || !RequestManager::ms_this) continue;
        RequestManager::ms_this->RequestAlbum(id, -1);
        ++sent;
    }
    return sent;
}

// Builds a new list control each time instead of updating the old one, so it serves both for the
// first showing and after an album has been dropped. The old control has to be removed first,
// since m_pListView is overwritten.
void AlbumListForm::RefreshList() {
    if (m_pFooter) {
        m_pFooter->SetItemEnabled(1, true);
        m_pFooter->SetItemEnabled(2, true);
        m_pFooter->RequestRedraw();
    }
    if (m_pListView) RemoveControl(*m_pListView);
    m_pListView = new ListView();
    // 582 pixels tall where the client area has them; no taller than this host's.
    m_pListView->Construct(Rectangle(0, 0, 480, std::min(582, GetClientAreaBounds().height)), true, false);
    m_pListView->SetName(String(u"IDC_ALBUM_LIST"));
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    AddControl(*m_pListView);
    // Pictures are asked for once the list exists, because OnRequestCompleted ignores a picture
    // while m_pListView is null.
    RequestImages();
    RequestRedraw();
}

// The row number goes along with each request and is what OnRequestCompleted uses as data->index
// to refresh that one row. Albums without details are skipped, as their picture address is not
// known.
void AlbumListForm::RequestImages() {
    for (int i = 0; i < Count(); ++i)
        if (Album* a = AlbumAt(i))
            CatalogueFrame::RequestPicture(1, a->m_strID, a->m_strMiddleImageUrl, a->m_strSmallBitmapID, i);
}

// ---- Rows ---------------------------------------------------------------------------

int AlbumListForm::GetItemCount() { return Count(); }

// The item is made with new and handed to the list, which gives it back through DeleteItem. In the
// 100-pixel row the picture ends at x 104 and the texts run from 114 to 468; the title takes y 8
// to 52 and the artist the 30 pixels below.
ListItemBase* AlbumListForm::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    Album* a = AlbumAt(index);
    Qel::Graphics::Bitmap* picture = a ? CatalogueFrame::NetPicture(a->m_strSmallBitmapID) : nullptr;
    // The small picture may not have arrived yet; the row is made again when it does, through the
    // item refresh in OnRequestCompleted.
    if (!picture) picture = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 600, *picture, picture, picture);
    if (!a) return item;   // details not held (yet): the loading picture only
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 354, 44), 601, a->m_strTitle, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 354, 30), 602, a->m_strArtistName, 30, TextColours::kSecondLine,
                     Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    return item;
}

bool AlbumListForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// The element and status are ignored, so a tap on the picture or on either text does the same. The
// ID is stored before the switch because SetCurrentForm is given no album.
void AlbumListForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    String id = IdAt(index);
    if (id.IsEmpty() || !Data() || !FormManager::ms_this) return;
    Data()->SetCurrentAlbumID(id);
    FormManager::ms_this->SetCurrentForm(FORM_ALBUM_DETAIL, true, false);
}

// ---- Actions and requests -------------------------------------------------------------

void AlbumListForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    const ListLook& look = kLooks[m_kind];
    if (!forms) return;
    if (actionId == CatalogueFrame::kPlayerAction) forms->SetCurrentForm(FORM_PLAYER, true, false);
    else if (actionId == look.basket) forms->SetCurrentForm(FORM_BASKET, true, false);
    else if (actionId == look.search) forms->SetCurrentForm(FORM_SEARCH, true, false);
    else if (actionId == look.playlist) forms->SetCurrentForm(look.playlistForm, true, false);
    else if (actionId == look.toBasket) forms->SetCurrentForm(look.basketForm, true, false);
}

void AlbumListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state);
}

void AlbumListForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kLooks[m_kind].className, type);
    switch (type) {
    case REQUEST_TYPE_TOP_ALBUM:
    case REQUEST_TYPE_NEW_RELEASE:
        SimplePopup::ClosePopup();
        RefreshList();
        break;
    case REQUEST_TYPE_FEATURED_ALBUM:
        // The list's answer brings IDs only. With five IDs and two albums already held, three
        // requests go out and the popup stays until the third is answered; with none missing the
        // rows are shown now.
        if ((m_nPendingCount = RequestMissingDetails()) == 0) {
            SimplePopup::ClosePopup();
            RefreshList();
        }
        break;
    case REQUEST_TYPE_ALBUM:
        // The test for more than zero keeps an uncounted answer from taking the count negative,
        // and only the last awaited answer builds the list.
        if (m_nPendingCount > 0 && --m_nPendingCount == 0) {
            SimplePopup::ClosePopup();
            RefreshList();
        }
        break;
    case REQUEST_TYPE_IMAGE:
        // The index is checked against the present count, since the list may have lost albums
        // after the picture was asked for.
        if (data && m_pListView && data->index >= 0 && data->index < Count())
            m_pListView->RefreshList(data->index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        break;
    default: break;
    }
}

void AlbumListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kLooks[m_kind].className, type);
    DataManager* d = Data();
    String code = d ? d->GetErrorCode() : String();
    // Without a data manager the code is empty and cannot match, so d is not null inside this
    // branch.
    if ((type == REQUEST_TYPE_TOP_ALBUM || type == REQUEST_TYPE_NEW_RELEASE) && code == String(u"1003")) {
        // Cleared so that a later failure that sets no code of its own is not read as another
        // 1003.
        d->SetErrorCode(String());
        d->SetErrorMessage(String());
        // With a limit of 10, the first request is for today and the retries go back as far as ten
        // days ago. An eleventh 1003 ends the search with the message.
        if (m_nRetryCount < kRetryLimit) {
            // No chart for that day yet: the day before, behind the same popup.
            ++m_nRetryCount;
            m_chartDate.AddDays(-1);
            RequestList();
        } else {
            SimplePopup::ClosePopup();
            FormText::ShowMessage(Text(u"STR_TIME_SET_MSG"));
        }
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // For featured albums a failed picture gets only the base class's handling; the charts go on
    // to the network check at the end.
    if (m_kind == FEATURED_ALBUMS && type == REQUEST_TYPE_IMAGE) {
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    if (m_kind == FEATURED_ALBUMS && type == REQUEST_TYPE_ALBUM) {
        // RemoveFeaturedAlbum is reached only for code 2002 with data present, since key1 names
        // the album to drop.
        const bool dropped = code == String(u"2002") && data && d->RemoveFeaturedAlbum(data->key1);
        // Failures count down like successes, so one bad album does not hold up the rest: with two
        // pending, one success and one network failure still show the list. An album that failed
        // but was not dropped keeps its row, with the loading picture only.
        if (!(code == String(u"2002") && !data) && m_nPendingCount > 0 && --m_nPendingCount == 0) {
            SimplePopup::ClosePopup();
            RefreshList();
        } else if (dropped && m_pListView) {
            RefreshList();   // a list already shown loses the album too
        }
        if (error == 1) ShowNetworkError();
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // With the list itself refused, no details are awaited; a zero count makes a late album answer
    // leave the screen alone.
    if (m_kind == FEATURED_ALBUMS && type == REQUEST_TYPE_FEATURED_ALBUM) m_nPendingCount = 0;
    // A picture that cannot be had leaves its placeholder; the popup stays for the list.
    if (type != REQUEST_TYPE_IMAGE) CatalogueFrame::OnError(*this, error);
    else if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
