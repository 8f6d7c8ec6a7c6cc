// The player's play lists: user play lists, the recent and preview lists,
// the all-tracks index and the track image ids.

#include "Player/MusicPlayer.h"

#include "Player/LocalTrackReader.h"
#include "resource/ResManager.h"
#include "util/Log.h"
#include "util/StringTable.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "MusicPlayer", __VA_ARGS__)

namespace {

// An add to the recent list grows it by one and then drops its last entry when the count passes
// this, so 51 becomes 50.
constexpr int kMaxRecentCount = 50;
// The bound is on all user play lists together: the adders compare it with GetMyAlbumMp3Count, not
// with the size of one list.
constexpr int kMaxMyAlbumTracks = 1000;

String Text(const char16_t* key) {
    // Without a string table the text is empty, so callers get no error to handle.
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

String Lower(const String& text) {
    String out;
    text.ToLower(out);
    return out;
}

// Inserts at position when it lies inside the list, else at the end (or the front).
bool Insert(Playlist& list, MP3Info* entry, int position, bool atFront) {
    // The entry passes to the list only when this returns true; on false the caller still owns it
    // and has to delete it. With 3 entries, position 1 inserts before the second, while 3 or -1
    // lies outside and goes to the end, or to the front when atFront is set.
    int count = list.GetCount();
    result r;
    if (position >= 0 && position < count) r = list.m_mp3List.InsertAt(entry, position);
    else if (atFront) r = list.m_mp3List.InsertAt(entry, 0);
    else r = list.m_mp3List.Add(entry);
    return r == E_SUCCESS;
}

}  // namespace

// The list stays owned by m_myAlbumList, so the pointer must not be kept past the deletion of that
// play list.
Playlist* MusicPlayer::GetMyAlbum(int index) const {
    NeedPlaylists();
    if (index < 0 || index >= GetMyAlbumCount()) {
        LOG(LOG_TYPE_DEBUG, "GetPlaylist : index failed.");
        return nullptr;
    }
    return m_myAlbumList[index].get();
}

// Counts entries, not distinct tracks: a track that is in two play lists counts twice against
// kMaxMyAlbumTracks.
int MusicPlayer::GetMyAlbumMp3Count() const {
    NeedPlaylists();
    int count = 0;
    for (const auto& list : m_myAlbumList) count += list->GetCount();
    return count;
}

MP3Info* MusicPlayer::GetMyAlbumMP3Info(int myAlbumIndex, int index) const {
    NeedPlaylists();
    Playlist* list = myAlbumIndex >= 0 && myAlbumIndex < GetMyAlbumCount() ? m_myAlbumList[myAlbumIndex].get()
                                                                            : nullptr;
    // A bad play list index and an entry that is not there end the same way, with a null result
    // and a log line.
    MP3Info* entry = list ? list->GetAt(index) : nullptr;
    if (!entry) LOG(LOG_TYPE_DEBUG, "GetMyAlbumMP3Info failed.");
    return entry;
}

// One matching key is enough, the track id or the path. The adders pass just the key that fits
// their kind of track and leave the other empty.
bool MusicPlayer::FindMp3InMyAlbum(int myAlbumIndex, const String& trackId, const String& path) const {
    NeedPlaylists();
    if (trackId.IsEmpty() && path.IsEmpty()) {
        LOG(LOG_TYPE_DEBUG, "FindMp3InMyAlbum : trackID and file path is null");
        return false;
    }
    if (myAlbumIndex < 0 || myAlbumIndex >= GetMyAlbumCount()) {
        LOG(LOG_TYPE_DEBUG, "FindMp3InMyAlbum : index failed");
        return false;
    }
    const Playlist& list = *m_myAlbumList[myAlbumIndex];
    for (int i = 0; i < list.GetCount(); ++i) {
        const MP3Info* e = list.GetAt(i);
        // An empty key is left out of the comparison; otherwise it would match the first entry
        // that lacks that field, such as a local track without an id.
        if (!trackId.IsEmpty() && e->m_strTrackId == trackId) return true;
        if (!path.IsEmpty() && e->m_strPathOrUrl == path) return true;
    }
    LOG(LOG_TYPE_DEBUG, "FindMp3InMyAlbum failed");
    return false;
}

// Tries the numbers from 1 up and takes the first free one, so gaps are filled: with numbers 1 and
// 3 in use the result ends in 2. The loop ends because the number of play lists is finite.
String MusicPlayer::GetNewMyAlbumName() const {
    NeedPlaylists();
    String base = Text(u"STR_PLAYLIST");
    for (int n = 1;; ++n) {
        String candidate = base;
        candidate.Append(u" ");
        candidate.Append(n);
        // Both sides are lowered, so a name that differs from an existing one only in case counts
        // as taken here.
        String lowered = Lower(candidate);
        bool taken = false;
        for (const auto& list : m_myAlbumList) taken = taken || Lower(list->m_strName) == lowered;
        if (!taken) return candidate;
    }
}

// The three built-in titles are matched in any case and in the current language, while the names
// of user play lists have to match exactly.
bool MusicPlayer::HasSameName(const String& name) const {
    NeedPlaylists();
    String lowered = Lower(name);
    for (const char16_t* key : {u"STR_ALL_TRACKS", u"STR_RECENT_PLAYED_TRACKS", u"STR_MY_DEVICE"})
        if (lowered == Lower(Text(key))) return true;
    for (const auto& list : m_myAlbumList)
        if (list->m_strName == name) return true;
    return false;
}

bool MusicPlayer::CreateMyAlbum(const String& name) {
    NeedPlaylists();
    // The name is checked before anything is built, so a refusal leaves the lists as they were.
    if (HasSameName(name)) {
        LOG(LOG_TYPE_ERROR, "CreateMyAlbum failed : has same name");
        return false;
    }
    auto list = std::make_unique<Playlist>();
    list->m_strName = name;
    m_myAlbumList.push_back(std::move(list));
    return true;
}

bool MusicPlayer::RenameMyAlbum(int index, const String& name) {
    NeedPlaylists();
    if (index < 0 || index >= GetMyAlbumCount()) {
        LOG(LOG_TYPE_ERROR, "RenameMyAlbum failed.");
        return false;
    }
    Playlist& list = *m_myAlbumList[index];
    // Keeping the name has to succeed before HasSameName is asked, as that would find this very
    // list and refuse. A change of case alone passes the check, since user names are compared
    // exactly.
    if (list.m_strName == name) return true;
    if (HasSameName(name)) {
        LOG(LOG_TYPE_ERROR, "RenameMyAlbum failed : has same name");
        return false;
    }
    list.m_strName = name;
    return true;
}

namespace {

// What the all-tracks index knows an entry by, copied: for an entry about to go.
void KeyOf(const MP3Info& e, String& title, String& trackId, String& path) {
    title = e.m_strTitle;
    trackId = e.ListedTrackId();
    path = e.ListedPath();
}

}  // namespace

bool MusicPlayer::DeleteMyAlbum(int myAlbumIndex) {
    NeedPlaylists();
    bool played = m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_MY_ALBUM &&
                  m_nMyAlbumIndex == myAlbumIndex;
    // Playback ends before the entries are freed, and the play state is reset while the list still
    // exists.
    if (played) {
        Stop();
        m_nIndex = 0;
        // Its tracks are gone with it: nothing is left to play.
        m_ePlaylistType = E_PLAYLIST_NONE;
        // The neighbours depend on the index and the play list type, so they are made again once
        // both have changed.
        GeneratePrevMp3Index();
        GenerateNextMp3Index();
    }
    if (myAlbumIndex < 0 || myAlbumIndex >= GetMyAlbumCount()) {
        LOG(LOG_TYPE_ERROR, "DeleteMyAlbum failed.");
        return false;
    }
    Playlist& list = *m_myAlbumList[myAlbumIndex];
    // Going from the back keeps i the true place of each entry, in the list and in the index
    // alike: of three entries, 2 goes first, then 1, then 0, and none that remain have moved.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
        String title, trackId, path;
        // The keys are copied out first, because RemoveAt with true frees the entry and the index
        // still needs them to find its own record.
        KeyOf(*list.GetAt(i), title, trackId, path);
        if (list.m_mp3List.RemoveAt(i, true) == E_SUCCESS)
            DeleteMp3FromAllTracksMap(myAlbumIndex, i, title, trackId, path);
    }
    // The list goes only after its entries have been taken out of the all-tracks index one by one.
    m_myAlbumList.erase(m_myAlbumList.begin() + myAlbumIndex);
    DeleteAllTracksMapMyAlbumIndex(myAlbumIndex);
    // The play lists behind the deleted one move down by one place.
    if (m_nSelectedMyAlbumIndex > myAlbumIndex) --m_nSelectedMyAlbumIndex;
    // The played list keeps playing under its new number: when list 4 plays and list 1 is deleted,
    // it becomes list 3.
    if (!played && m_ePlaylistType == E_PLAYLIST_MY_ALBUM && m_nMyAlbumIndex > myAlbumIndex) --m_nMyAlbumIndex;
    if (m_eSavedPlaylistType == E_PLAYLIST_MY_ALBUM && m_nMyAlbumIndex == myAlbumIndex)
        m_eSavedPlaylistType = E_PLAYLIST_NONE;
    return true;
}

void MusicPlayer::RemoveAllMyAlbum() {
    NeedPlaylists();
    // This frees the play lists with their entries, so pointers got from GetMyAlbum or
    // GetMyAlbumMP3Info end here.
    m_myAlbumList.clear();
    m_allTracksMap.MarkChanged();
}

// Answers 0 when added, 1 for a bad index or a failed insert, 2 when the track is already in this
// list and 3 when the user lists are full. The full check comes first, so a track already there
// still gives 3 at the bound.
int MusicPlayer::AddStreamingMp3InfoToMyAlbum(int myAlbumIndex, const StreamingMp3AddInfo& info, int position) {
    NeedPlaylists();
    if (GetMyAlbumMp3Count() >= kMaxMyAlbumTracks) return 3;
    // A bad index also makes this search fail, so it falls through to the range check below and
    // gives 1, not 2.
    if (FindMp3InMyAlbum(myAlbumIndex, info.m_strTrackId, String())) return 2;
    if (myAlbumIndex < 0 || myAlbumIndex >= GetMyAlbumCount()) return 1;
    Playlist& list = *m_myAlbumList[myAlbumIndex];
    auto* entry = new MP3Info(info);
    // Repeats the choice Insert makes, and has to be worked out before the insert because the
    // count grows with it. In a list of 5, position 2 gives 2 and position -1 gives 5, the place
    // Add will fill.
    int at = position >= 0 && position < list.GetCount() ? position : list.GetCount();
    if (!Insert(list, entry, position, false)) {
        delete entry;
        return 1;
    }
    AddMp3ToAllTracksMap(myAlbumIndex, at, entry->m_strTitle, entry->m_strTrackId, String());
    return 0;
}

// Uses the same result codes as AddStreamingMp3InfoToMyAlbum, with the path in place of the track
// id; an empty path gives 1.
int MusicPlayer::AddLocalMp3InfoToMyAlbum(int myAlbumIndex, const String& path, int position) {
    NeedPlaylists();
    if (GetMyAlbumMp3Count() >= kMaxMyAlbumTracks) return 3;
    if (path.IsEmpty()) return 1;
    if (FindMp3InMyAlbum(myAlbumIndex, String(), path)) return 2;
    if (myAlbumIndex < 0 || myAlbumIndex >= GetMyAlbumCount()) return 1;
    Playlist& list = *m_myAlbumList[myAlbumIndex];
    auto* entry = new MP3Info();
    // A file that cannot be read is added all the same, with whatever the reader may have half
    // filled in cleared. The recent list is stricter and refuses such a file.
    if (!LocalTrackReader::Read(path, *entry)) {
        entry->m_strTitle.Clear();
        entry->m_strArtist.Clear();
        entry->m_strAlbum.Clear();
        entry->m_nDuration = 0;
    }
    int at = position >= 0 && position < list.GetCount() ? position : list.GetCount();
    if (!Insert(list, entry, position, false)) {
        delete entry;
        return 1;
    }
    AddMp3ToAllTracksMap(myAlbumIndex, at, entry->m_strTitle, String(), path);
    return 0;
}

bool MusicPlayer::DeleteMp3InMyAlbum(int myAlbumIndex, int index) {
    NeedPlaylists();
    if (myAlbumIndex < 0 || myAlbumIndex >= GetMyAlbumCount()) {
        LOG(LOG_TYPE_ERROR, "DeleteMp3InMyAlbum failed.");
        return false;
    }
    Playlist& list = *m_myAlbumList[myAlbumIndex];
    if (index < 0 || index >= list.GetCount()) {
        LOG(LOG_TYPE_ERROR, "DeleteMp3InMyAlbum : index failed.");
        return false;
    }
    String title, trackId, path;
    // Taken before the removal, which frees the entry these strings come from.
    KeyOf(*list.GetAt(index), title, trackId, path);
    if (list.m_mp3List.RemoveAt(index, true) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "DeleteMp3InMyAlbum failed.");
        return false;
    }
    // Handles only the case where this very list is played; when the all-tracks list is played,
    // DeleteMp3FromAllTracksMap below moves the index instead.
    if (m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_MY_ALBUM && m_nMyAlbumIndex == myAlbumIndex) {
        // Removing the playing entry stops playback and goes back to the first place. Removing an
        // earlier one only shifts the number: with 4 playing, the removal of 2 makes it 3, still
        // the same track.
        if (index == m_nIndex) {
            Stop();
            m_nIndex = 0;
        } else if (index < m_nIndex) {
            --m_nIndex;
        }
        GeneratePrevMp3Index();
        GenerateNextMp3Index();
    }
    return DeleteMp3FromAllTracksMap(myAlbumIndex, index, title, trackId, path);
}

// The entry ends at place `to` of the finished list. Moving 0 to 2 in A B C D first leaves B C D
// and then gives B C A D.
bool MusicPlayer::ReorderMp3InMyAlbum(int myAlbumIndex, int from, int to) {
    NeedPlaylists();
    if (from == to) return true;
    Playlist* list = GetMyAlbum(myAlbumIndex);
    if (!list || from < 0 || from >= list->GetCount() || to < 0 || to >= list->GetCount()) {
        LOG(LOG_TYPE_ERROR, "ReorderMp3InMyAlbum : index failed.");
        return false;
    }
    MP3Info* entry = list->GetAt(from);
    // False takes the entry out without freeing it, since the same object goes back in below.
    if (list->m_mp3List.RemoveAt(from, false) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "ReorderMp3InMyAlbum failed.");
        return false;
    }
    // The count is one less by now, so a move to the old last place lies at the end and has to be
    // an Add.
    result r = to >= list->GetCount() ? list->m_mp3List.Add(entry) : list->m_mp3List.InsertAt(entry, to);
    m_allTracksMap.MarkChanged();   // its entries name these places
    if (r != E_SUCCESS) {
        // The entry is in no list at this point, so it is freed here or leaks; the track is then
        // gone from the play list.
        delete entry;
        LOG(LOG_TYPE_ERROR, "ReorderMp3InMyAlbum failed.");
        return false;
    }
    return true;
}

int MusicPlayer::AddMp3InfoToRecentPlaylist(PrevNextDir dir) {
    NeedPlaylists();
    // While the recent list itself is played it is left alone, as an insert at its front would
    // shift the entries under the play index.
    if (m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_RECENT) return 2;
    MP3Info* entry = (dir == E_DIR_PREV || dir == E_DIR_NEXT) ? GetMP3Info(dir) : GetNowMP3Info();
    if (!entry || entry->m_eType == E_MP3_TYPE_NONE) return 1;
    if (entry->m_eType == E_MP3_TYPE_STREAMING)
        return AddStreamingMp3InfoToRecentPlaylist(entry->ToStreamingInfo(), -1) ? 1 : 0;
    // A copy, because the add compares with the path while it deletes older entries, and a
    // reference into one of those would go stale.
    String path = entry->m_strPathOrUrl;
    return AddLocalMp3InfoToRecentPlaylist(path, -1) ? 1 : 0;
}

// A position outside the list, such as the -1 used above, puts the track at the front, so the
// newest comes first.
bool MusicPlayer::AddStreamingMp3InfoToRecentPlaylist(const StreamingMp3AddInfo& info, int position) {
    NeedPlaylists();
    auto* entry = new MP3Info(info);
    // Inserting before older copies are removed means a failed insert leaves the recent list
    // unchanged.
    if (!Insert(m_recentPlaylist, entry, position, true)) {
        delete entry;
        LOG(LOG_TYPE_ERROR, "AddStreamingMp3InfoToRecentPlaylist failed.");
        return false;
    }
    // Removes older entries of the same track. The new one is told apart by its pointer, as its id
    // is equal, and going from the back keeps the places still to be visited valid.
    for (int i = m_recentPlaylist.GetCount() - 1; i >= 0; --i) {
        MP3Info* e = m_recentPlaylist.GetAt(i);
        if (e != entry && e->m_eType == E_MP3_TYPE_STREAMING && e->m_strTrackId == info.m_strTrackId)
            m_recentPlaylist.m_mp3List.RemoveAt(i, true);
    }
    // One removal is enough after one insert. The entry dropped is not the new one, which was put
    // at the front or ahead of another entry.
    if (m_recentPlaylist.GetCount() > kMaxRecentCount)
        m_recentPlaylist.m_mp3List.RemoveAt(m_recentPlaylist.GetCount() - 1, true);
    return true;
}

bool MusicPlayer::AddLocalMp3InfoToRecentPlaylist(const String& path, int position) {
    NeedPlaylists();
    if (path.IsEmpty()) {
        LOG(LOG_TYPE_ERROR, "AddLocalMp3InfoToRecentPlaylist : strPath is null.");
        return false;
    }
    auto* entry = new MP3Info();
    // The insert is tried only after a successful read, and in both failures the entry is still
    // owned here, so one delete serves both.
    if (!LocalTrackReader::Read(path, *entry) || !Insert(m_recentPlaylist, entry, position, true)) {
        delete entry;
        LOG(LOG_TYPE_ERROR, "AddLocalMp3InfoToRecentPlaylist failed.");
        return false;
    }
    // The same clean-up as for streaming tracks, by path and among local entries only.
    for (int i = m_recentPlaylist.GetCount() - 1; i >= 0; --i) {
        MP3Info* e = m_recentPlaylist.GetAt(i);
        if (e != entry && e->m_eType == E_MP3_TYPE_LOCAL && e->m_strPathOrUrl == path)
            m_recentPlaylist.m_mp3List.RemoveAt(i, true);
    }
    if (m_recentPlaylist.GetCount() > kMaxRecentCount)
        m_recentPlaylist.m_mp3List.RemoveAt(m_recentPlaylist.GetCount() - 1, true);
    return true;
}

void MusicPlayer::RemoveAllRecentPlaylist() {
    NeedPlaylists();
    m_recentPlaylist.m_mp3List.RemoveAll(true);
}

// Unlike the recent list, this one keeps duplicates, has no bound here and appends when the
// position lies outside, so tracks stay in the order they were added.
bool MusicPlayer::AddStreamingMp3InfoToPreviewPlaylist(const StreamingMp3AddInfo& info, int position) {
    auto* entry = new MP3Info(info);
    if (!Insert(m_previewPlaylist, entry, position, false)) {
        delete entry;
        LOG(LOG_TYPE_ERROR, "AddStreamingMp3InfoToPreviewPlaylist failed.");
        return false;
    }
    return true;
}

void MusicPlayer::RemoveAllPreviewPlaylist() { m_previewPlaylist.m_mp3List.RemoveAll(true); }

void MusicPlayer::AddMp3ToAllTracksMap(int myAlbumIndex, int index, const String& title, const String& trackId,
                                       const String& path) {
    NeedPlaylists();
    // Receives the entry's place in the flat all-tracks order; -1 means there is no place to
    // adjust the play state by.
    int flat = -1;
    if (!m_allTracksMap.AddMp3Info(title, trackId, path, myAlbumIndex, index, flat)) {
        LOG(LOG_TYPE_ERROR, "AddMp3ToAllTracksMap : the index refused the entry");
        return;
    }
    bool played = m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_ALL_TRACKS;
    // An entry placed at or before the playing one pushes it back by one: with 5 playing, a new
    // entry at 3 or 5 makes it 6, while one at 8 changes nothing.
    if (flat == -1 || !played || flat > m_nIndex) return;
    ++m_nIndex;
    // With shuffle off the stored neighbours move along with the playing index; with shuffle on
    // they are left as they are.
    if (m_eShuffleState == E_SHUFFLE_OFF) {
        ++m_nPrevIndex;
        ++m_nNextIndex;
    }
}

bool MusicPlayer::DeleteMp3FromAllTracksMap(int myAlbumIndex, int index, const String& title, const String& trackId,
                                            const String& path) {
    NeedPlaylists();
    int flat = -1;
    bool removed = m_allTracksMap.DeleteMp3Info(title, trackId, path, myAlbumIndex, index, flat);
    bool played = m_eType == E_PLAYER_TYPE_BASIC && m_ePlaylistType == E_PLAYLIST_ALL_TRACKS;
    if (flat == -1 || !played) return removed;
    // The playing entry itself is gone: playback stops and restarts from the first place, or from
    // -1 when the index is now empty. The neighbours are made again after that, from the new
    // index.
    if (flat == m_nIndex) {
        Stop();
        m_nIndex = m_allTracksMap.GetCount() == 0 ? -1 : 0;
        GeneratePrevMp3Index();
        GenerateNextMp3Index();
    } else if (flat < m_nIndex) {
        // An earlier entry went, so the same track now sits one place lower.
        --m_nIndex;
        if (m_eShuffleState == E_SHUFFLE_OFF) {
            --m_nPrevIndex;
            --m_nNextIndex;
        }
    }
    return removed;
}

bool MusicPlayer::UpdateAllTracksMap() {
    NeedPlaylists();
    // Collects every entry of the user play lists with its list number and its place there, then
    // has the index built from the whole set. Refused entries are only logged; the result is true
    // either way.
    std::vector<AllTracksMap::Source> sources;
    for (int i = 0; i < GetMyAlbumCount(); ++i) {
        const Playlist& list = *m_myAlbumList[i];
        for (int j = 0; j < list.GetCount(); ++j) {
            const MP3Info& e = *list.GetAt(j);
            sources.push_back({e.m_strTitle, e.ListedTrackId(), e.ListedPath(), i, j});
        }
    }
    // An entry the index refuses (no title) stays in its play list, unlisted.
    if (int refused = m_allTracksMap.Build(sources))
        LOG(LOG_TYPE_ERROR, "UpdateAllTracksMap : %d entries without a title skipped", refused);
    return true;
}

bool MusicPlayer::SetMp3BitmapID(ImageType type, const String& trackId, const String& imageId) {
    NeedPlaylists();
    // Types outside 10 to 12 change nothing and still answer true.
    if (type < 10 || type > 12) return true;
    auto set = [&](Playlist& list) {
        for (int i = 0; i < list.GetCount(); ++i) {
            MP3Info* e = list.GetAt(i);
            // The scan goes on after a match, since the same track can be in the recent list and
            // in several play lists and each copy holds its own image id. The preview list is not
            // touched.
            if (e->m_strTrackId != trackId) continue;
            e->SetImageIdOf(type, imageId);
        }
    };
    set(m_recentPlaylist);
    for (auto& list : m_myAlbumList) set(*list);
    return true;
}

Qel::Graphics::Bitmap* MusicPlayer::GetMp3Bitmap(ImageType type, const String& trackId) const {
    NeedPlaylists();
    if (type < 10 || type > 12 || !ResManager::ms_this) return nullptr;
    // Gives the first entry with the track id. The recent list is asked first, then the user play
    // lists in order until one has it.
    auto find = [&](const Playlist& list) -> const MP3Info* {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetAt(i)->m_strTrackId == trackId) return list.GetAt(i);
        return nullptr;
    };
    const MP3Info* e = find(m_recentPlaylist);
    for (int i = 0; !e && i < GetMyAlbumCount(); ++i) e = find(*m_myAlbumList[i]);
    if (!e) return nullptr;
    // The first entry found decides: if a later copy of the track holds a different image id, it
    // is not looked at.
    return ResManager::ms_this->GetNetBitmap(e->ImageIdOf(type));
}
