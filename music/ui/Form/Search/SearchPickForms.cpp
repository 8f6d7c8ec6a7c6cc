/*
 * Lets the user tick albums or tracks found by the catalogue search and send them to the basket or
 * to a play list. The results stay in the data manager; the forms keep indexes into them in two
 * lists, exact title matches and the rest, shown as groups 1 and 2 below a select-all row in group
 * 0. Setting up sorts the results, builds the list and then asks for missing pictures. Confirming
 * for the basket starts a batch that the request answers drive to its end. Confirming for a play
 * list opens another form, and the work resumes in OnHistoryBack once a play list has been chosen
 * there.
 */
#include "Form/Search/SearchPickForms.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using FormText::ShowMessage;
using FormText::Text;

namespace {

constexpr int kSelectAllBackgroundId = 330;
constexpr int kSelectAllTextId = 300;

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// Null has two uses: RequestImage takes it as a picture still to be fetched, CreateItem as a
// reason to draw the loading image. An empty id gives null without a lookup.
Qel::Graphics::Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

// Goes from result index to track id to track record. The result can be null, so callers check it
// before use.
Track* SearchTrack(int index) {
    DataManager* d = DataManager::ms_this;
    return d ? d->GetTrack(d->GetSearchTrackID(index)) : nullptr;
}

void ShowBusy(BaseForm& form) {
    SimplePopup::CreateAndShow(&form, &form, SearchPickForm::kBusyPopup, String(), Text(u"STR_LOADING"),
                               E_POPUP_TYPE_LOADING);
}

void GoBack() {
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

}  // namespace

// The albums flag picks the count texts and, through m_bAlbums, whether the methods below read the
// album or the track results.
SearchPickForm::SearchPickForm(bool albums, bool basket)
    : CheckedListForm(basket ? u"STR_ADD_TO_BASKET" : u"STR_ADD_TO_PLAYLIST", u"STR_ADD",
                      albums ? CountTexts{u"STR_NO_ALBUMS_SELECTED", u"STR_1_ALBUM_SELECTED", u"STR_ALBUMS_SELECTED"}
                             : CountTexts{u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED",
                                          u"STR_SELECTION_COUNT_TRACK"},
                      kAddAction, kCancelAction),
      m_bAlbums(albums) {}

result SearchPickForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Listening starts before RequestImage below, so that its answers reach this form.
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_CREATE_BASKET,
                              REQUEST_TYPE_TRACK_TO_ADD_ALBUM})
            r->AddRequestEventListener(t, *this);
    if (!GetHeader() || !SetUpBars()) return E_FAILURE;
    // The index lists must be filled before the list control is created, because GetItemCount and
    // CreateItem answer from them.
    GenerateList();
    if (!(m_pList = CreateGroupedList(*this, *this))) return E_FAILURE;
    RequestImage();
    return E_SUCCESS;
}

result SearchPickForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_topResultList.clear();
    m_similarResultList.clear();
    return BaseForm::OnTerminating();
}

// Splits the results by comparing lower-cased titles with the lower-cased keyword. With the
// keyword "Blue" and the titles "blue", "Blue Moon" and "BLUE", the top list becomes {0, 2} and
// the similar list {1}. Results without a record are skipped, so there can be fewer rows than
// results, but the stored numbers remain the data manager's indexes.
void SearchPickForm::GenerateList() {
    m_topResultList.clear();
    m_similarResultList.clear();
    DataManager* data = DataManager::ms_this;
    if (!data) return;
    String keyword = data->GetSearchText();
    keyword.ToLowerCase();
    int count = m_bAlbums ? data->GetSearchAlbumCount() : data->GetSearchTrackCount();
    for (int i = 0; i < count; ++i) {
        String title;
        if (m_bAlbums) {
            Album* a = data->GetSearchAlbum(i);
            if (!a) continue;
            title = a->m_strTitle;
        } else {
            Track* t = SearchTrack(i);
            if (!t) continue;
            title = t->m_strTitle;
        }
        title.ToLowerCase();
        (title == keyword ? m_topResultList : m_similarResultList).push_back(i);
    }
}

// Asks only for pictures that are not held yet. The result index i goes along with each request,
// and OnRequestCompleted looks for data->index in the two lists to find the row to refresh.
void SearchPickForm::RequestImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    int count = m_bAlbums ? data->GetSearchAlbumCount() : data->GetSearchTrackCount();
    for (int i = 0; i < count; ++i) {
        if (m_bAlbums) {
            if (Album* a = data->GetSearchAlbum(i); a && !NetPicture(a->m_strSmallBitmapID))
                requests->RequestImage(static_cast<ImageType>(1), a->m_strID, a->m_strSmallImageUrl, i, false, false,
                                       -1, -1, false);
        } else if (Track* t = SearchTrack(i); t && !NetPicture(t->m_strSmallBitmapID)) {
            requests->RequestImage(static_cast<ImageType>(4), t->m_strID, t->m_strSmallImageUrl, i, false, false, -1,
                                   -1, false);
        }
    }
}

int SearchPickForm::GetItemCount(int group) {
    // Group 0 holds just the select-all row, which is there even when both result lists are empty.
    if (group == 0) return 1;
    if (group == 1) return static_cast<int>(m_topResultList.size());
    if (group == 2) return static_cast<int>(m_similarResultList.size());
    return 0;
}

GroupItem* SearchPickForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    // The select-all group gets a header of height 0 and no text, so only the two result groups
    // show a heading.
    item->Construct(Qel::Graphics::Dimension(itemWidth, group == 0 ? 0 : 32));
    if (group > 0) item->SetElement(Text(group == 1 ? u"STR_TOP_RESULTS" : u"STR_SIMILAR_RESULTS"), nullptr);
    return item;
}

ListItemBase* SearchPickForm::CreateItem(int group, int itemIndex, int itemWidth) {
    // Without the two stock pictures no row is built, not even the select-all row.
    if (!Picture(u"RES_COMMON_IMAGE_SELECT_ALL_BG") || !Picture(u"RES_COMMON_IMAGE_LOADING_SMALL")) return nullptr;
    if (group == 0) return CreateSelectAllItem(itemWidth, kSelectAllBackgroundId, kSelectAllTextId);
    const std::vector<int>& list = group == 1 ? m_topResultList : m_similarResultList;
    if (itemIndex < 0 || itemIndex >= static_cast<int>(list.size()) || !DataManager::ms_this) return nullptr;
    int index = list[itemIndex];
    String title, artist, bitmap;
    if (m_bAlbums) {
        Album* a = DataManager::ms_this->GetSearchAlbum(index);
        if (!a) return nullptr;
        title = a->m_strTitle, artist = a->m_strArtistName, bitmap = a->m_strSmallBitmapID;
    } else {
        Track* t = SearchTrack(index);
        if (!t) return nullptr;
        title = t->m_strTitle, artist = t->m_strArtistName, bitmap = t->m_strSmallBitmapID;
    }
    // The loading image stands in until the row's own picture has arrived.
    Qel::Graphics::Bitmap* picture = NetPicture(bitmap);
    RowIds ids;
    ids.image = 320;
    ids.title = 300;
    ids.second = 310;
    ids.titleColour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    return CreateRow(itemWidth, nullptr, picture ? picture : Picture(u"RES_COMMON_IMAGE_LOADING_SMALL"), title, artist,
                     ids);
}

bool SearchPickForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool SearchPickForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

// Turns a flat row number, which counts through the top results and then the similar ones, into a
// group and an item. The select-all row is not counted. With 2 top results, row 1 is group 1 item
// 1 and row 2 is group 2 item 0. The outputs are set only when it returns true.
bool SearchPickForm::Locate(int row, int& group, int& item) const {
    int top = static_cast<int>(m_topResultList.size());
    if (row < 0 || row >= GetRowCount()) return false;
    group = row < top ? 1 : 2;
    item = row < top ? row : row - top;
    return true;
}

int SearchPickForm::GetRowCount() const {
    return static_cast<int>(m_topResultList.size() + m_similarResultList.size());
}

bool SearchPickForm::IsRowChecked(int row) const {
    int g = 0, i = 0;
    return m_pList && Locate(row, g, i) && m_pList->IsItemChecked(g, i);
}

void SearchPickForm::SetRowChecked(int row, bool check) {
    int g = 0, i = 0;
    if (m_pList && Locate(row, g, i)) m_pList->SetItemChecked(g, i, check);
}

void SearchPickForm::SetSelectAllChecked(bool check) {
    if (m_pList) m_pList->SetItemChecked(0, 0, check);
}

// Returns the data manager's result indexes, not row numbers, top results first. With the top list
// {0, 2} and the similar list {1}, ticking rows 1 and 2 gives {2, 1}.
std::vector<int> SearchPickForm::CheckedResults() const {
    std::vector<int> out;
    for (int r = 0; r < GetRowCount(); ++r) {
        int g = 0, i = 0;
        if (IsRowChecked(r) && Locate(r, g, i)) out.push_back(g == 1 ? m_topResultList[i] : m_similarResultList[i]);
    }
    return out;
}

void SearchPickForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int, int, ListItemStatus status) {
    // The flag separates a touch on the select-all row from one on a result row.
    OnRowStateChanged(group == 0, status);
    if (m_pList) m_pList->RequestRedraw();
}

void SearchPickForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type != REQUEST_TYPE_IMAGE || !data || !m_pList) return;
    for (int g = 1; g <= 2; ++g) {
        const std::vector<int>& list = g == 1 ? m_topResultList : m_similarResultList;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == data->index) {
                m_pList->RefreshList(g, static_cast<int>(i), LIST_REFRESH_TYPE_ITEM_MODIFY);
                // GenerateList puts each result index into one list once, so the first match is
                // the only one.
                return;
            }
    }
}

// ---- To the basket (forms 19 and 21) -----------------------------------------------

void SearchToBasketForm::OnConfirm() {
    // A second confirm while the batch is still running is ignored.
    if (m_batch.IsRunning()) return;
    std::vector<int> checked = CheckedResults();
    // Room is checked for the whole selection before anything is sent; if it does not fit, nothing
    // is added and the form is left.
    if (!BasketBatch::HasRoomFor(static_cast<int>(checked.size()))) {
        GoBack();
        return;
    }
    DataManager* data = DataManager::ms_this;
    std::vector<BasketBatch::Track> items;
    for (int index : checked) {
        if (m_bAlbums) {
            // The whole release: no track id.
            if (data) items.push_back({data->GetSearchAlbumID(index), String()});
        } else if (Track* t = SearchTrack(index)) {
            // A single track is sent as its release id together with its own id.
            items.push_back({t->m_strReleaseID, t->m_strID});
        }
    }
    if (items.empty()) return;
    ShowBusy(*this);
    // The busy popup is already up, so it has to be closed here if the batch does not start;
    // otherwise Finish closes it.
    if (!m_batch.Start(items)) SimplePopup::ClosePopup();
    RequestRedraw();
}

// Runs once the batch reports its last answer. The tooltip needs just one success, so a partly
// failed batch still sets it before the failures are reported.
void SearchToBasketForm::Finish() {
    SimplePopup::ClosePopup();
    if (m_batch.Succeeded() > 0 && FormManager::ms_this) FormManager::ms_this->SetTooltip(Text(u"STR_ADDED_TO_BASKET"));
    m_batch.TellFailures([this] { ShowNetworkError(); });
    GoBack();
}

void SearchToBasketForm::OnRequestCompleted(RequestType type, RequestData* data) {
    // Picture answers refresh rows; the others go to the batch, and OnAnswer returning true leads
    // to Finish.
    if (type == REQUEST_TYPE_IMAGE) SearchPickForm::OnRequestCompleted(type, data);
    else if (m_batch.OnAnswer(type, true)) Finish();
}

void SearchToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_ADD_TO_BASKET || type == REQUEST_TYPE_CREATE_BASKET) {
        // A failed add or basket creation counts as an answer to the batch, so one error does not
        // by itself close the popup or leave the form.
        if (m_batch.OnAnswer(type, false)) Finish();
    } else if (type != REQUEST_TYPE_IMAGE) {
        SimplePopup::ClosePopup();
        if (error == 1) ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// ---- To a play list (forms 18 and 20) ------------------------------------------------

void SearchToMyAlbumForm::OnConfirm() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // Storage is checked before the user is sent off to choose a play list; on failure the form
    // stays open with its ticks.
    if (!p || !p->CheckInternalMemorySpace(MyAlbumNameForm::kNeededStorage)) {
        ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
        return;
    }
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
}

// Saves the ticks for OnHistoryBack as positions inside each group, not as rows or result indexes.
// With 2 top results, a tick on row 3 is stored as 1 in m_checkedList2.
HistoryFormData* SearchToMyAlbumForm::CreateFormData() const {
    auto* data = new HistoryFormData();
    for (int r = 0; r < GetRowCount(); ++r) {
        int g = 0, i = 0;
        if (!IsRowChecked(r) || !Locate(r, g, i)) continue;
        (g == 1 ? data->m_checkedList1 : data->m_checkedList2).m_list.Add(i);
    }
    return data;
}

void SearchToMyAlbumForm::OnHistoryBack(const HistoryFormData* data) {
    if (!data || !m_pList) return;
    // This has to come before the ticks are restored, or it would wipe them.
    m_pList->UpdateList();   // (which clears every check mark)
    int restored = 0;
    for (int g = 1; g <= 2; ++g) {
        const IndexList& list = g == 1 ? data->m_checkedList1 : data->m_checkedList2;
        for (int k = 0; k < list.m_list.GetCount(); ++k, ++restored) m_pList->SetItemChecked(g, list.GetAt(k), true);
    }
    // The select-all row is ticked again only if every row was restored. The test for more than 0
    // keeps an empty list, where 0 equals 0, from ticking it.
    if (restored > 0 && restored == GetRowCount()) SetSelectAllChecked(true);
    UpdateConfirm();
    RequestRedraw();
    FormManager* forms = FormManager::ms_this;
    // An index of -1 means that no play list was chosen, so the form just shows its restored
    // ticks.
    if (!forms || forms->m_nSelectedMyAlbumIndex == -1) return;
    int k = forms->m_nSelectedMyAlbumIndex;
    // Reset before the adding starts, so that a later return to this form does not add the tracks
    // again.
    forms->m_nSelectedMyAlbumIndex = -1;
    AddAlbumsToSelectedMyAlbum(k);
}

// Last step for both tracks and albums. Callers have the busy popup open, and each path closes it
// before going back. When there is no room, none of the tracks is added.
void SearchToMyAlbumForm::AddAndGoBack(int k, const std::vector<StreamingMp3AddInfo>& tracks) {
    if (!TracksToPlaylist::HasRoomFor(static_cast<int>(tracks.size()))) {
        SimplePopup::ClosePopup();
        GoBack();
        return;
    }
    String notice = TracksToPlaylist::Add(k, tracks);
    SimplePopup::ClosePopup();
    if (FormManager::ms_this) FormManager::ms_this->SetTooltip(notice);
    GoBack();
}

// The track records are already in the data manager, so the adding finishes within this call and
// needs no request.
void SearchTrackToMyAlbumForm::AddAlbumsToSelectedMyAlbum(int k) {
    ShowBusy(*this);
    std::vector<StreamingMp3AddInfo> tracks;
    for (int index : CheckedResults())
        if (Track* t = SearchTrack(index)) tracks.push_back(TracksToPlaylist::FromTrack(*t));
    AddAndGoBack(k, tracks);
}

void SearchTrackToMyAlbumForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type != REQUEST_TYPE_IMAGE) SimplePopup::ClosePopup();
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

result SearchAlbumToMyAlbumForm::OnTerminating() {
    // The fetch is cancelled before the base form shuts down, so it does not outlive the form's
    // work.
    m_fetch.Cancel();
    return SearchPickForm::OnTerminating();
}

void SearchAlbumToMyAlbumForm::AddAlbumsToSelectedMyAlbum(int k) {
    ShowBusy(*this);
    // Kept because the tracks arrive later, and OnRequestCompleted needs the play list index once
    // the fetch is done.
    m_nPlayListIndex = k;
    std::vector<String> albumIds;
    DataManager* data = DataManager::ms_this;
    for (int index : CheckedResults())
        if (data) albumIds.push_back(data->GetSearchAlbumID(index));
    // Only the album ids are known here, so their tracks have to be fetched first. If the fetch
    // does not start, no answer will come to close the popup, so that is done at once.
    if (!m_fetch.Start(albumIds, {})) {
        SimplePopup::ClosePopup();
        GoBack();
    }
}

void SearchAlbumToMyAlbumForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type != REQUEST_TYPE_TRACK_TO_ADD_ALBUM) {
        SearchPickForm::OnRequestCompleted(type, data);
        return;
    }
    // Skips answers that arrive when no fetch is running, such as after a cancel.
    if (!m_fetch.IsRunning()) return;
    switch (m_fetch.OnCompleted()) {
    // More answers are due, so the popup stays up and nothing is added yet.
    case AlbumTracksFetch::Step::kMore: break;
    case AlbumTracksFetch::Step::kDone: AddAndGoBack(m_nPlayListIndex, m_fetch.Take()); break;
    case AlbumTracksFetch::Step::kFailed:
        // Sends the failure through the error handler below, so both kinds of failure clean up in
        // the same way. There is no request data to pass, hence the null.
        OnRequestErrorOccurred(REQUEST_TYPE_TRACK_TO_ADD_ALBUM, static_cast<RequestError>(0), nullptr);
        break;
    }
}

void SearchAlbumToMyAlbumForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK_TO_ADD_ALBUM) {
        // One failed album ends the whole fetch: the waiting requests of this type are removed and
        // no tracks are added, not even those already received.
        m_fetch.Cancel();
        if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_TRACK_TO_ADD_ALBUM);
        SimplePopup::ClosePopup();
        ShowMessage(Text(u"STR_NETWORK_CONNECTION_ERROR"));
        GoBack();
    } else if (type != REQUEST_TYPE_IMAGE) {
        SimplePopup::ClosePopup();
        if (error == 1) ShowNetworkError();
    }
    // Data is null when OnRequestCompleted calls this for a failed fetch, and the base handler is
    // then left out.
    if (data) BaseForm::OnRequestErrorOccurred(type, error, data);
}
