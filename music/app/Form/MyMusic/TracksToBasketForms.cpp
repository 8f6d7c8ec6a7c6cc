/*
 * Fills two checked lists from the player's play lists and hands the checked records to one shared
 * adder. The grouped list counts its track groups from 1 because group 0 holds the select-all row,
 * while the track map and the flat row numbers leave that row out; Locate and EntryAt convert
 * between them. TracksToBasket::Add drops records without a track id, opens the busy popup and
 * starts the batch, and the forms' request callbacks feed the answers back through OnAnswer until
 * the batch is done. Small pictures come through the same callbacks but refresh single rows.
 */
#include "Form/MyMusic/TracksToBasketForms.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr ImageType kSmallImage = static_cast<ImageType>(MyAlbumTrackImages::kSmallImage);
Qel::Graphics::Bitmap* SmallImage(const MP3Info& entry) { return MyAlbumTrackImages::SmallImageOf(entry); }

// Looked up at each call and not kept, so the count, the rows and the confirm follow the player's
// present selection. Callers must expect null.
Playlist* SelectedPlaylist() {
    MusicPlayer* p = MusicPlayer::ms_this;
    return p ? p->GetMyAlbum(p->m_nSelectedMyAlbumIndex) : nullptr;
}

}  // namespace

// ---- The Add of both screens -----------------------------------------------

void TracksToBasket::Register(IRequestEventListener& listener) {
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_IMAGE, REQUEST_TYPE_CREATE_BASKET})
            r->AddRequestEventListener(t, listener);
}

void TracksToBasket::Add(BaseForm& form, const std::vector<const MP3Info*>& entries) {
    if (m_batch.IsRunning()) return;
    std::vector<BasketBatch::Track> tracks;
    for (const MP3Info* e : entries)
        if (e && !e->m_strTrackId.IsEmpty()) tracks.push_back({e->m_strAlbumId, e->m_strTrackId});
    if (!BasketBatch::HasRoomFor(static_cast<int>(entries.size()))) {
        if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
        return;
    }
    // Nothing with an id was checked: no request would go out and no answer would come to close a
    // popup, so the screen simply stays.
    if (tracks.empty()) return;
    SimplePopup::CreateAndShow(&form, &form, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    // A batch that does not start brings no last answer, so OnAnswer would not close the popup; it
    // has to be closed here.
    if (!m_batch.Start(tracks)) SimplePopup::ClosePopup();
}

// Both basket request types come here, failed or not. While the batch reports false the popup
// stays up; the outcome is told once, after the answer that ends it.
void TracksToBasket::OnAnswer(BaseForm& form, RequestType type, bool success) {
    if (!m_batch.OnAnswer(type, success)) return;
    SimplePopup::ClosePopup();
    FormManager* forms = FormManager::ms_this;
    // One success is enough for the tooltip: with 3 successes and 2 failures the tooltip is set
    // and TellFailures still runs. Going back comes last because the lambda uses the form.
    if (m_batch.Succeeded() > 0 && forms) forms->SetTooltip(Text(u"STR_ADDED_TO_BASKET"));
    m_batch.TellFailures([&form] { form.ShowNetworkError(); });
    if (forms) forms->HistoryBack();
}

// ---- Every track of the user play lists (form 38) ----------------------------

AllTracksToBasketForm::AllTracksToBasketForm()
    : CheckedListForm(u"STR_ADD_TO_BASKET", u"STR_ADD",
                      {u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"}) {}

result AllTracksToBasketForm::OnInitializing() {
    BaseForm::OnInitializing();
    TracksToBasket::Register(*this);
    if (!SetUpBars()) return E_FAILURE;
    if (!(m_pList = CreateGroupedList(*this, *this))) return E_FAILURE;
    // Asked for last, when the form is already registered as listener and the list exists, so an
    // answer finds both.
    RequestAllTracksToBasketImage();
    return E_SUCCESS;
}

result AllTracksToBasketForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_renderers.clear();
    return BaseForm::OnTerminating();
}

int AllTracksToBasketForm::GetGroupCount() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // Three letter groups in the map give 4 here: the extra one is group 0 with the select-all
    // row, which is there even without a player.
    return (p ? p->GetAllTrackMap()->GetGroupCount() : 0) + 1;
}

int AllTracksToBasketForm::GetItemCount(int group) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (group == 0) return 1;
    return p ? p->GetAllTrackMap()->GetCount(group - 1) : 0;
}

// Two look-ups: the map's entry holds a play-list index and a track index, and the player turns
// that pair into the record. Group 0 has no record and gives null.
MP3Info* AllTracksToBasketForm::EntryAt(int group, int item) {
    MusicPlayer* p = MusicPlayer::ms_this;
    IndexedMp3Info* indexed = p && group >= 1 ? p->GetAllTrackMap()->GetAt(group - 1, item) : nullptr;
    return indexed ? p->GetMyAlbumMP3Info(indexed->m_nMyAlbumIndex, indexed->m_nTrackIndex) : nullptr;
}

AllTracksImageRenderer* AllTracksToBasketForm::FindRenderer(int group, int item) const {
    for (const auto& r : m_renderers)
        if (r->GetGroupIndex() == group && r->GetItemIndex() == item) return r.get();
    return nullptr;
}

// The row gets a raw renderer pointer while m_renderers owns the object. A row built again for the
// same place reuses its renderer, and the unique_ptr keeps the address valid when the vector
// grows.
ListItemBase* AllTracksToBasketForm::CreateItem(int group, int item, int itemWidth) {
    if (group == 0) return CreateSelectAllItem(itemWidth, kSelectAllBackground);
    MP3Info* entry = EntryAt(group, item);
    if (!entry) return nullptr;
    AllTracksImageRenderer* renderer = FindRenderer(group, item);
    if (!renderer) {
        m_renderers.push_back(std::make_unique<AllTracksImageRenderer>(group, item));
        renderer = m_renderers.back().get();
    }
    Qel::Graphics::Bitmap* image = SmallImage(*entry);
    renderer->SetAlbumBitmap(image ? image : MyAlbumTrackImages::LoadingPicture());
    return CreateRow(itemWidth, renderer, nullptr, entry->m_strTitle, entry->m_strArtist);
}

GroupItem* AllTracksToBasketForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    // The select-all row needs no letter above it, so its heading takes no space.
    if (group == 0) {
        item->Construct(Qel::Graphics::Dimension(0, 0));
        return item;
    }
    item->Construct(Qel::Graphics::Dimension(itemWidth, 32));
    MusicPlayer* p = MusicPlayer::ms_this;
    String name = p ? p->GetAllTrackMap()->GetGroupName(group - 1) : String();
    String first;
    if (!name.IsEmpty()) name.SubString(0, 1, first);
    item->SetElement(first, nullptr);
    return item;
}

// Only the row is freed; its renderer stays in m_renderers for the next CreateItem at that place.
bool AllTracksToBasketForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool AllTracksToBasketForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

// Walks the groups, taking off each count. With counts 3, 0 and 2, row 4 becomes 1 after the first
// group, stays 1 past the empty one and ends as group 3, item 1. A row past the end returns false
// and leaves group and item untouched.
bool AllTracksToBasketForm::Locate(int row, int& group, int& item) const {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || row < 0) return false;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g) {
        int n = map->GetCount(g);
        if (row < n) {
            group = g + 1;
            item = row;
            return true;
        }
        row -= n;
    }
    return false;
}

int AllTracksToBasketForm::GetRowCount() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    return p ? p->GetAllTrackMap()->GetCount() : 0;
}

bool AllTracksToBasketForm::IsRowChecked(int row) const {
    int g = 0, i = 0;
    return m_pList && Locate(row, g, i) && m_pList->IsItemChecked(g, i);
}

void AllTracksToBasketForm::SetRowChecked(int row, bool check) {
    int g = 0, i = 0;
    if (m_pList && Locate(row, g, i)) m_pList->SetItemChecked(g, i, check);
}

void AllTracksToBasketForm::SetSelectAllChecked(bool check) {
    if (m_pList) m_pList->SetItemChecked(0, 0, check);
}

void AllTracksToBasketForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int, int,
                                                              ListItemStatus status) {
    OnRowStateChanged(group == 0, status);
    if (m_pList) m_pList->RequestRedraw();
}

void AllTracksToBasketForm::OnConfirm() {
    std::vector<const MP3Info*> entries;
    for (int r = 0; r < GetRowCount(); ++r) {
        int g = 0, i = 0;
        if (IsRowChecked(r) && Locate(r, g, i)) entries.push_back(EntryAt(g, i));
    }
    m_adder.Add(*this, entries);
}

void AllTracksToBasketForm::RequestAllTracksToBasketImage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!p || !requests) return;
    AllTracksMap* map = p->GetAllTrackMap();
    for (int g = 0; g < map->GetGroupCount(); ++g)
        for (int i = 0; i < map->GetCount(g); ++i) {
            // The map counts groups from 0, EntryAt from 1. The same g + 1 and i travel with the
            // request and come back as param1 and param2, which is how the answer finds its row.
            MP3Info* entry = EntryAt(g + 1, i);
            if (entry && !SmallImage(*entry) && !entry->ImageUrl().IsEmpty())
                requests->RequestImage(kSmallImage, entry->m_strTrackId, entry->ImageUrl(), -1, false, false, g + 1,
                                       i, false);
        }
}

void AllTracksToBasketForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_IMAGE) {
        if (!data || data->imageType != kSmallImage) return;
        // No renderer means the row has not been built yet; nothing is lost, because CreateItem
        // asks SmallImage itself when it builds the row.
        AllTracksImageRenderer* renderer = FindRenderer(data->param1, data->param2);
        MP3Info* entry = renderer ? EntryAt(data->param1, data->param2) : nullptr;
        Qel::Graphics::Bitmap* image = entry ? SmallImage(*entry) : nullptr;
        if (!image) return;
        renderer->SetAlbumBitmap(image);
        if (m_pList) m_pList->RefreshList(data->param1, data->param2, LIST_REFRESH_TYPE_ITEM_MODIFY);
        return;
    }
    m_adder.OnAnswer(*this, type, true);
}

void AllTracksToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_IMAGE) ShowNetworkError();
    else m_adder.OnAnswer(*this, type, false);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// ---- The tracks of one play list (form 47) -----------------------------------

MyAlbumTracksToBasketForm::MyAlbumTracksToBasketForm()
    : CheckedListViewForm(u"STR_ADD_TO_BASKET", u"STR_ADD",
                          {u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"}) {}

result MyAlbumTracksToBasketForm::OnInitializing() {
    result r = CheckedListViewForm::OnInitializing();
    TracksToBasket::Register(*this);
    return r;
}

result MyAlbumTracksToBasketForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_images.Clear();
    return BaseForm::OnTerminating();
}

int MyAlbumTracksToBasketForm::GetEntryCount() const {
    Playlist* list = SelectedPlaylist();
    return list ? list->GetCount() : 0;
}

ListItemBase* MyAlbumTracksToBasketForm::CreateEntryItem(int entryIndex, int itemWidth) {
    Playlist* list = SelectedPlaylist();
    MP3Info* entry = list ? list->GetAt(entryIndex) : nullptr;
    if (!entry) return nullptr;
    MyAlbumTracksImageRenderer& renderer = m_images.For(entryIndex, *entry, true);
    return CreateRow(itemWidth, &renderer, nullptr, entry->m_strTitle, entry->m_strArtist);
}

void MyAlbumTracksToBasketForm::OnConfirm() {
    Playlist* list = SelectedPlaylist();
    std::vector<const MP3Info*> entries;
    // Row numbers here are play-list indexes as they stand, with no group to work out. Without a
    // play list the loop is skipped and Add gets an empty list.
    for (int r = 0; list && r < GetEntryCount(); ++r)
        if (IsRowChecked(r)) entries.push_back(list->GetAt(r));
    m_adder.Add(*this, entries);
}

void MyAlbumTracksToBasketForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_IMAGE) {
        int index = m_images.OnImage(data, SelectedPlaylist());
        // Entry 0 is item 1 of the list view, so the index moves up by one; a negative index means
        // there is no row to refresh.
        if (index >= 0 && m_pList) m_pList->RefreshList(index + 1, LIST_REFRESH_TYPE_ITEM_MODIFY);
        return;
    }
    m_adder.OnAnswer(*this, type, true);
}

void MyAlbumTracksToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_IMAGE) ShowNetworkError();
    else m_adder.OnAnswer(*this, type, false);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
