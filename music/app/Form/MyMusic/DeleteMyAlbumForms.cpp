/*
 * Runs two deletion screens, one for whole play lists and one for the tracks of the selected play
 * list. Both read the player's lists anew whenever rows are counted or built and keep no copy of
 * them. Confirming checks the storage first, deletes the checked entries from the highest index
 * down, then saves and goes back. The track screen also asks for missing pictures and refreshes a
 * single row when one arrives.
 */
#include "Form/MyMusic/DeleteMyAlbumForms.h"

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using FormText::ShowMessage;
using FormText::Text;

namespace {

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// Looked up on each call, not kept, so callers must handle null: the row count is then 0 and no
// track row is built.
Playlist* SelectedPlaylist() {
    MusicPlayer* p = MusicPlayer::ms_this;
    return p ? p->GetMyAlbum(p->m_nSelectedMyAlbumIndex) : nullptr;
}

// Called before anything is deleted, so that a lack of space leaves the lists untouched instead of
// showing up at the save.
bool HaveStorage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p && p->CheckInternalMemorySpace(MyAlbumNameForm::kNeededStorage)) return true;
    ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
    return false;
}

void SaveAndGoBack() {
    TracksToPlaylist::SaveOrSay();
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

}  // namespace

// ---- Play lists (form 44) -----------------------------------------------------

DeleteMyAlbumForm::DeleteMyAlbumForm()
    : CheckedListViewForm(u"STR_SELECTION_DELETE_TITLE", u"STR_SELECTION_DELETE_TITLE",
                          {u"STR_NO_PLAYLISTS_SELECTED", u"STR_1_PLAYLIST_SELECTED", u"STR_PLAYLISTS_SELECTED"}) {}

int DeleteMyAlbumForm::GetEntryCount() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetMyAlbumCount() : 0;
}

// Entry k is play list count - 1 - k: the newest first.
ListItemBase* DeleteMyAlbumForm::CreateEntryItem(int entry, int itemWidth) {
    MusicPlayer* p = MusicPlayer::ms_this;
    // With five play lists, entry 0 is index 4 and entry 4 is index 0. OnConfirm uses the same
    // mapping; the two must change together.
    Playlist* list = p ? p->GetMyAlbum(p->GetMyAlbumCount() - 1 - entry) : nullptr;
    // The select-all row is not built without this picture either, so the list has all its rows or
    // none.
    if (!list || !Picture(u"RES_COMMON_IMAGE_SELECT_ALL_BG")) return nullptr;
    String count = FormText::Count(list->GetCount(), u"STR_1_TRACK", u"STR_RECENT_PLAYED_TRACKS_DESCRIPTION");
    return CreateRow(itemWidth, nullptr, Picture(u"RES_COMMON_IMAGE_MY_MUSIC_ALBUM_TRACKS"), list->m_strName, count);
}

// Rows in increasing order stand for decreasing indices, so those still to
// be deleted keep theirs.
void DeleteMyAlbumForm::OnConfirm() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !HaveStorage()) return;
    // Taken once, before the loop, because each deletion lowers the player's own count. With five
    // lists and rows 1 and 3 checked, indices 3 and 1 go; a count read again after the first
    // deletion would turn row 3 into index 0.
    int count = p->GetMyAlbumCount();
    for (int r = 0; r < count; ++r)
        if (IsRowChecked(r)) p->DeleteMyAlbum(count - 1 - r);
    SaveAndGoBack();
}

// ---- Tracks of one play list (form 49) ----------------------------------------

DeleteMyAlbumTracksForm::DeleteMyAlbumTracksForm()
    : CheckedListViewForm(u"STR_PAYMENT_BTN_REMOVEMODE", u"STR_PAYMENT_BTN_REMOVEMODE",
                          {u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"}) {}

result DeleteMyAlbumTracksForm::OnInitializing() {
    // Registered before the pictures are requested below, so that no answer can come before the
    // screen listens.
    if (RequestManager* r = RequestManager::ms_this) r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    result r = CheckedListViewForm::OnInitializing();
    if (r == E_SUCCESS) RequestMyAlbumTracksImage();
    return r;
}

result DeleteMyAlbumTracksForm::OnTerminating() {
    // Listening ends before the renderers are cleared, so a late picture does not reach a screen
    // being taken down.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_images.Clear();
    return BaseForm::OnTerminating();
}

int DeleteMyAlbumTracksForm::GetEntryCount() const {
    Playlist* list = SelectedPlaylist();
    return list ? list->GetCount() : 0;
}

ListItemBase* DeleteMyAlbumTracksForm::CreateEntryItem(int entryIndex, int itemWidth) {
    Playlist* list = SelectedPlaylist();
    MP3Info* entry = list ? list->GetAt(entryIndex) : nullptr;
    if (!entry || !Picture(u"RES_COMMON_IMAGE_SELECT_ALL_BG")) return nullptr;
    // The renderer is held in m_images under the entry's index, which lets OnRequestCompleted find
    // the row a picture belongs to.
    MyAlbumTracksImageRenderer& renderer = m_images.For(entryIndex, *entry, false);
    return CreateRow(itemWidth, &renderer, nullptr, entry->m_strTitle, entry->m_strArtist);
}

void DeleteMyAlbumTracksForm::RequestMyAlbumTracksImage() {
    if (Playlist* list = SelectedPlaylist()) MyAlbumTrackImages::RequestMissing(*list);
}

// From the highest index down, so the indices still to be removed stay valid.
void DeleteMyAlbumTracksForm::OnConfirm() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !HaveStorage()) return;
    for (int r = GetEntryCount() - 1; r >= 0; --r) {
        if (!IsRowChecked(r)) continue;
        // A failure ends the loop. Tracks with higher indices that are already gone stay removed,
        // and the save below still runs.
        if (!p->DeleteMp3InMyAlbum(p->m_nSelectedMyAlbumIndex, r)) {
            ShowMessage(Text(u"STR_REQUEST_FAILED"));
            break;
        }
    }
    if (FormManager::ms_this) FormManager::ms_this->SetTooltip(Text(u"STR_REMOVED"));
    SaveAndGoBack();
}

void DeleteMyAlbumTracksForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type != REQUEST_TYPE_IMAGE) return;
    int index = m_images.OnImage(data, SelectedPlaylist());
    // A negative index means there is no row to refresh. Otherwise the select-all row shifts it by
    // one: track 3 is list row 4.
    if (index >= 0 && m_pList) m_pList->RefreshList(index + 1, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void DeleteMyAlbumTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // Error 1 brings up the network message here; every error, this one included, then goes on to
    // the base class.
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
