/*
 * Lets the user check albums or tracks of a catalogue list and adds them to the basket in one
 * batch. The screens differ only in their Member table, whose groups hold pointers to the data
 * manager's count and id getters, so rows are read live and never stored here. Group 0 is the
 * select-all row and the table's groups follow from 1; CheckedListForm works with flat row
 * numbers, which Locate() translates. OnConfirm turns the checked rows into a batch, the request
 * callbacks feed each answer to it, and Finish() reports the outcome and leaves the screen.
 */
#include "Form/Common/CatalogueToBasketForm.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using CatalogueFrame::NetPicture;
using CatalogueFrame::Picture;
using FormText::Text;

namespace {

// The image type tells the request whether the id beside it is an album's or a track's.
constexpr int kAlbumImage = 1;
constexpr int kTrackImage = 4;
// The tag of the current album's picture on the album page's track rows.
constexpr int kCurrentAlbumTag = -1;

using Group = CatalogueToBasketForm::Group;
using Member = CatalogueToBasketForm::Member;
using CountTexts = CheckedListForm::CountTexts;

// The keys stand in the order none, one, several.
constexpr CountTexts kAlbumTexts{u"STR_NO_ALBUMS_SELECTED", u"STR_1_ALBUM_SELECTED", u"STR_ALBUMS_SELECTED"};
constexpr CountTexts kTrackTexts{u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"};
constexpr CountTexts kItemTexts{u"STR_NO_ITEMS_SELECTED", u"STR_1_ITEM_SELECTED", u"STR_ITEM_SELECTED"};

// Without a header the group's heading gets height 0. The tag base is added to the row number in
// picture requests, so that RowOfTag can find the group again.
Group Albums(int (DataManager::*count)() const, String (DataManager::*id)(int) const,
             const char16_t* header = nullptr, int tagBase = 0) {
    return {header, false, count, id, tagBase};
}

Group Tracks(int (DataManager::*count)() const, String (DataManager::*id)(int) const) {
    return {nullptr, true, count, id, 0};
}

const Member kTopAlbums{7, "TopAlbumsToBasketForm", kAlbumTexts,
                        {Albums(&DataManager::GetTopAlbumCount, &DataManager::GetTopAlbumID)}};
const Member kTopTracks{10, "TopTracksToBasketForm", kTrackTexts,
                        {Tracks(&DataManager::GetTopTrackCount, &DataManager::GetTopTrackID)}, false, true};
const Member kNewReleases{13, "NewReleasesToBasketForm", kAlbumTexts,
                          {Albums(&DataManager::GetNewReleaseCount, &DataManager::GetNewReleaseID)}};
const Member kFeaturedAlbums{16, "FeaturedAlbumsToBasketForm", kAlbumTexts,
                             {Albums(&DataManager::GetFeaturedAlbumCount, &DataManager::GetFeaturedAlbumID)}};
// Two album groups share this screen, so their picture tags need separate ranges: row 4 is tag
// 2004 in the first group and 3004 in the second. A group must stay below 1000 rows for the ranges
// not to meet.
const Member kGenreAlbums{
    24, "GenreAlbumsToBasketForm", kAlbumTexts,
    {Albums(&DataManager::GetGenreTopAlbumCount, &DataManager::GetGenreTopAlbumID, u"STR_MOST_POPULAR", 2000),
     Albums(&DataManager::GetGenreNewAlbumCount, &DataManager::GetGenreNewAlbumID, u"STR_NEW_RELEASES", 3000)}};
// The album page's first group is headed by the album's title and shows the album's own picture on
// its rows, which is why it needs neither a header key nor a tag base. The similar albums then
// have the tags from 0 up to themselves.
const Member kAlbumDetail{
    27, "AlbumDetailToBasketForm", kItemTexts,
    {Tracks(&DataManager::GetTrackCountUnderAlbum, &DataManager::GetTrackIDUnderAlbum),
     Albums(&DataManager::GetSimilarAlbumCount, &DataManager::GetSimilarAlbumID, u"STR_SIMILAR")},
    true};
const Member kArtistAlbums{30, "ArtistDetailToBasketForm", kAlbumTexts,
                           {Albums(&DataManager::GetArtistAlbumCount, &DataManager::GetArtistAlbumID)}};
// The null log tag means that this screen logs neither its answers nor its errors.
const Member kArtistTopTracks{33, nullptr, kTrackTexts,
                              {Tracks(&DataManager::GetArtistTopTrackCount, &DataManager::GetArtistTopTrackID)},
                              false, true};

// The title, artist and picture of a held record.
struct RowRecord {
    bool held = false;
    String title, artist, pictureId, pictureUrl;
};

// held stays false for an empty id, for a missing data manager and for a record no longer there.
// The texts are copied into the result, so callers do not hold on to the record itself.
RowRecord RecordOf(const Group& group, const String& id) {
    RowRecord r;
    DataManager* data = DataManager::ms_this;
    if (!data || id.IsEmpty()) return r;
    if (group.tracks) {
        if (Track* t = data->GetTrack(id))
            r = {true, t->m_strTitle, t->m_strArtistName, t->m_strSmallBitmapID, t->m_strSmallImageUrl};
    } else if (Album* a = data->GetAlbum(id)) {
        r = {true, a->m_strTitle, a->m_strArtistName, a->m_strSmallBitmapID, a->m_strSmallImageUrl};
    }
    return r;
}

void GoBack() {
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

}  // namespace

// A further screen needs a Member table above, a constructor here and an entry in BasketMember's
// list.
TopAlbumsToBasketForm::TopAlbumsToBasketForm() : CatalogueToBasketForm(kTopAlbums) {}
TopTracksToBasketForm::TopTracksToBasketForm() : CatalogueToBasketForm(kTopTracks) {}
NewReleasesToBasketForm::NewReleasesToBasketForm() : CatalogueToBasketForm(kNewReleases) {}
FeaturedAlbumsToBasketForm::FeaturedAlbumsToBasketForm() : CatalogueToBasketForm(kFeaturedAlbums) {}
GenreAlbumsToBasketForm::GenreAlbumsToBasketForm() : CatalogueToBasketForm(kGenreAlbums) {}
AlbumDetailToBasketForm::AlbumDetailToBasketForm() : CatalogueToBasketForm(kAlbumDetail) {}
ArtistDetailToBasketForm::ArtistDetailToBasketForm() : CatalogueToBasketForm(kArtistAlbums) {}
ArtistTopTracksToBasketForm::ArtistTopTracksToBasketForm() : CatalogueToBasketForm(kArtistTopTracks) {}

CatalogueToBasketForm::CatalogueToBasketForm(const Member& member, const char16_t* titleKey)
    : CheckedListForm(titleKey, u"STR_ADD", member.counts, kAddAction, kCancelAction), m_member(member) {}

// Finds the table by form id. An id that is not in the list gets the top albums' table, so the
// result is always a valid reference.
const CatalogueToBasketForm::Member& CatalogueToBasketForm::BasketMember(FormType basketForm) {
    for (const Member* m : {&kTopAlbums, &kTopTracks, &kNewReleases, &kFeaturedAlbums, &kGenreAlbums, &kAlbumDetail,
                            &kArtistAlbums, &kArtistTopTracks})
        if (m->formId == basketForm) return *m;
    return kTopAlbums;
}

result CatalogueToBasketForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_CREATE_BASKET})
            r->AddRequestEventListener(t, *this);
    if (!GetHeader() || !SetUpBars()) return E_FAILURE;
    // The list has to exist before the pictures are asked for, since their answers refresh its
    // rows.
    if (!(m_pList = CreateGroupedList(*this, *this))) return E_FAILURE;
    RequestImage();
    return E_SUCCESS;
}

result CatalogueToBasketForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    return BaseForm::OnTerminating();
}

// ---- Rows ---------------------------------------------------------------------------

int CatalogueToBasketForm::CountOf(int group) const {
    DataManager* data = DataManager::ms_this;
    // Groups count from 1 here but from 0 in the table, hence the group - 1 below. Group 0 and any
    // number past the table give 0 rows.
    if (!data || group < 1 || group > static_cast<int>(m_member.groups.size())) return 0;
    return (data->*m_member.groups[group - 1].count)();
}

String CatalogueToBasketForm::IdAt(int group, int row) const {
    DataManager* data = DataManager::ms_this;
    // CountOf returns 0 for an invalid group, so this test also guards the table access in the
    // next statement.
    if (!data || row < 0 || row >= CountOf(group)) return String();
    return (data->*m_member.groups[group - 1].id)(row);
}

Album* CatalogueToBasketForm::CurrentAlbum() {
    DataManager* data = DataManager::ms_this;
    return data ? data->GetAlbum(data->GetCurrentAlbumID()) : nullptr;
}

int CatalogueToBasketForm::GetItemCount(int group) { return group == 0 ? 1 : CountOf(group); }

// Counts the selectable rows only; the select-all row is left out, as it is in Locate.
int CatalogueToBasketForm::GetRowCount() const {
    int rows = 0;
    for (int g = 1; g <= static_cast<int>(m_member.groups.size()); ++g) rows += CountOf(g);
    return rows;
}

// Walks the groups and takes each group's size off the row. With groups of 12 and 8, row 14
// becomes group 2, item 2, and row 20 is past the end. On false, group and item are left as they
// were.
bool CatalogueToBasketForm::Locate(int row, int& group, int& item) const {
    if (row < 0) return false;
    for (int g = 1; g <= static_cast<int>(m_member.groups.size()); ++g) {
        int n = CountOf(g);
        if (row < n) {
            group = g;
            item = row;
            return true;
        }
        row -= n;
    }
    return false;
}

bool CatalogueToBasketForm::IsRowChecked(int row) const {
    int g = 0, i = 0;
    return m_pList && Locate(row, g, i) && m_pList->IsItemChecked(g, i);
}

void CatalogueToBasketForm::SetRowChecked(int row, bool check) {
    int g = 0, i = 0;
    if (m_pList && Locate(row, g, i)) m_pList->SetItemChecked(g, i, check);
}

void CatalogueToBasketForm::SetSelectAllChecked(bool check) {
    if (m_pList) m_pList->SetItemChecked(0, 0, check);
}

GroupItem* CatalogueToBasketForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    const Group* g = group >= 1 && group <= static_cast<int>(m_member.groups.size()) ? &m_member.groups[group - 1]
                                                                                    : nullptr;
    bool albumTracks = m_member.albumPage && group == 1;
    // A heading is shown for a group with a header text and for the album's tracks, except that
    // the similar albums' heading disappears when there are none.
    bool shown = g && (g->header || albumTracks) && !(m_member.albumPage && group == 2 && CountOf(2) == 0);
    item->Construct(Qel::Graphics::Dimension(itemWidth, shown ? 32 : 0));
    if (!shown) return item;
    if (albumTracks) {
        Album* album = CurrentAlbum();
        item->SetElement(album ? album->m_strTitle : String(), nullptr);
    } else {
        item->SetElement(Text(g->header), nullptr);
    }
    return item;
}

ListItemBase* CatalogueToBasketForm::CreateItem(int group, int itemIndex, int itemWidth) {
    Qel::Graphics::Bitmap* loading = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    // Both pictures are checked before any row is built, whichever kind of row is asked for.
    if (!loading || !Picture(u"RES_COMMON_IMAGE_SELECT_ALL_BG")) return nullptr;
    if (group == 0) return CreateSelectAllItem(itemWidth, kSelectAllBackgroundId, kSelectAllTextId);
    if (group > static_cast<int>(m_member.groups.size())) return nullptr;
    RowRecord r = RecordOf(m_member.groups[group - 1], IdAt(group, itemIndex));
    if (!r.held) {
        // A record the data manager no longer holds: a row without elements.
        auto* empty = new CustomItem();
        empty->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
        return empty;
    }
    // RequestImage fetches only the album's picture for these rows, so it has to be looked up
    // under the album's picture id and not the track's.
    if (m_member.albumPage && group == 1) {
        Album* album = CurrentAlbum();
        r.pictureId = album ? album->m_strSmallBitmapID : String();
    }
    Qel::Graphics::Bitmap* picture = NetPicture(r.pictureId);
    RowIds ids;
    ids.image = 320;
    ids.title = 300;
    ids.second = 310;
    return CreateRow(itemWidth, nullptr, picture ? picture : loading, r.title, r.artist, ids);
}

bool CatalogueToBasketForm::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool CatalogueToBasketForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void CatalogueToBasketForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int, int,
                                                              ListItemStatus status) {
    // The base class is told whether the select-all row or an ordinary one changed. The whole list
    // is then redrawn, as one change can affect the marks of other rows.
    OnRowStateChanged(group == 0, status);
    if (m_pList) m_pList->RequestRedraw();
}

// ---- Pictures -------------------------------------------------------------------------

void CatalogueToBasketForm::RequestImage() {
    for (int g = 1; g <= static_cast<int>(m_member.groups.size()); ++g) {
        const Group& group = m_member.groups[g - 1];
        if (m_member.albumPage && g == 1) {
            // One picture, the album's own, stands on every track row.
            if (Album* a = CurrentAlbum(); a && CountOf(1) > 0)
                CatalogueFrame::RequestPicture(kAlbumImage, a->m_strID, a->m_strSmallImageUrl, a->m_strSmallBitmapID,
                                               kCurrentAlbumTag);
            continue;
        }
        // The tag carries both group and row: row 7 of the new releases of a genre goes out as
        // 3000 + 7 = 3007.
        for (int i = 0; i < CountOf(g); ++i) {
            String id = IdAt(g, i);
            RowRecord r = RecordOf(group, id);
            if (r.held)
                CatalogueFrame::RequestPicture(group.tracks ? kTrackImage : kAlbumImage, id, r.pictureUrl,
                                               r.pictureId, group.tagBase + i);
        }
    }
}

bool CatalogueToBasketForm::RowOfTag(int tag, int& group, int& row) const {
    // The group of the highest tag base at or below the tag.
    int best = -1;
    for (int g = 1; g <= static_cast<int>(m_member.groups.size()); ++g) {
        // The album page's track rows use the negative tag and have no range of their own. Without
        // this skip, their base of 0 would claim the similar albums' tags.
        if (m_member.albumPage && g == 1) continue;
        int base = m_member.groups[g - 1].tagBase;
        // Tag 3004 lies above both 2000 and 3000; the higher base wins and gives row 4. Tag 2004
        // reaches only the base 2000.
        if (base <= tag && (best < 0 || base > m_member.groups[best - 1].tagBase)) best = g;
    }
    if (best < 0) return false;
    group = best;
    row = tag - m_member.groups[best - 1].tagBase;
    // The list may have become shorter since the request, so a row past its end is refused and the
    // caller refreshes nothing.
    return row < CountOf(best);
}

void CatalogueToBasketForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (m_member.logTag) CatalogueFrame::LogCompleted(m_member.logTag, type);
    if (type == REQUEST_TYPE_IMAGE) {
        if (!data || !m_pList) return;
        // A negative index marks the current album's picture, which stands on each track row, so
        // the whole group is refreshed.
        if (m_member.albumPage && data->index < 0) {
            for (int i = 0; i < CountOf(1); ++i) m_pList->RefreshList(1, i, LIST_REFRESH_TYPE_ITEM_MODIFY);
            return;
        }
        int g = 0, row = 0;
        if (RowOfTag(data->index, g, row)) m_pList->RefreshList(g, row, LIST_REFRESH_TYPE_ITEM_MODIFY);
        return;
    }
    // A true result means that the batch has its last answer; until then the loading popup stays.
    if (m_batch.OnAnswer(type, true)) Finish();
}

void CatalogueToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (m_member.logTag) CatalogueFrame::LogError(m_member.logTag, type);
    if (type == REQUEST_TYPE_ADD_TO_BASKET || type == REQUEST_TYPE_CREATE_BASKET) {
        // The failure is counted in the batch and gets no box of its own here, since Finish
        // reports all failures together. Finish comes after the base class call because it may
        // leave the screen.
        bool last = m_batch.OnAnswer(type, false);
        BaseForm::OnRequestErrorOccurred(type, error, data);
        if (last) Finish();
        return;
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // While additions are pending their popup stays and their outcome decides what is shown.
    if (!m_batch.IsRunning()) CatalogueFrame::OnError(*this, error);
}

// ---- Footer ---------------------------------------------------------------------------

void CatalogueToBasketForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    CheckedListForm::OnActionPerformed(source, actionId);
    // (Add may have left the screen already; the redraw is only asked for.)
    if (m_member.redrawAfterAction) RequestRedraw(true);
}

void CatalogueToBasketForm::OnConfirm() {
    // A second press of Add while answers are still due would start the same additions again.
    if (m_batch.IsRunning()) return;
    int checked = CountChecked();
    if (checked == 0) return;
    // The room is tested with the number of checked rows, before any request is sent, so the
    // selection is added as a whole or not at all.
    if (!BasketBatch::HasRoomFor(checked)) {
        GoBack();
        return;
    }
    std::vector<BasketBatch::Track> items;
    DataManager* data = DataManager::ms_this;
    for (int row = 0; row < GetRowCount(); ++row) {
        int g = 0, i = 0;
        if (!IsRowChecked(row) || !Locate(row, g, i) || !data) continue;
        const Group& group = m_member.groups[g - 1];
        String id = IdAt(g, i);
        // An album goes in as its id with an empty track id, a track as its release's id and its
        // own. A checked track that is no longer held is passed over: three checked with one gone
        // make two additions.
        if (!group.tracks) items.push_back({id, String()});   // the whole release
        else if (Track* t = data->GetTrack(id)) items.push_back({t->m_strReleaseID, t->m_strID});
    }
    if (items.empty()) {
        // Every checked track is gone from the data manager: nothing to add.
        GoBack();
        return;
    }
    CatalogueFrame::ShowLoading(*this, *this);
    // The popup is already up at this point, so a batch that does not start has to close it before
    // going back.
    if (!m_batch.Start(items)) {
        SimplePopup::ClosePopup();
        GoBack();
    }
}

void CatalogueToBasketForm::Finish() {
    SimplePopup::ClosePopup();
    FormManager* forms = FormManager::ms_this;
    // Set before leaving, so that the form returned to can show it. One successful addition is
    // enough, even if others failed and are reported below.
    if (m_batch.Succeeded() > 0 && forms) forms->SetTooltip(Text(u"STR_ADDED_TO_BASKET"));
    // A false result means that no box was shown, so the main loop has not run and the screen can
    // be left directly. Otherwise the code below uses only the local pointer and compares the
    // address of this, without touching a member.
    if (!m_batch.TellFailures([this] { ShowNetworkError(); })) return GoBack();
    // The boxes ran the main loop: the screen may have been left meanwhile.
    if (forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == this) forms->HistoryBack();
}
