/*
 * Takes the rows checked on a catalogue list and appends their tracks to a play list chosen on
 * another screen. Add only checks the storage and opens the picker; the check marks travel in a
 * HistoryFormData from CreateFormData to OnHistoryBack, which restores them and starts the adding
 * if the picker left a choice in FormManager. Checked tracks alone go straight to AddAndGoBack,
 * while checked albums first run through m_fetch, whose replies arrive in OnRequestCompleted. The
 * loading popup opened at the start of the adding is closed on success and failure alike.
 */
#include "Form/Common/CatalogueToMyAlbumForm.h"

#include <map>

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using FormText::ShowMessage;
using FormText::Text;

namespace {

void GoBack() {
    if (FormManager::ms_this) FormManager::ms_this->HistoryBack();
}

}  // namespace

// Copies the basket screen's record, replaces the id and log tag and keeps the result under
// formId. The base class holds a reference to it, so the record must outlive the form; a std::map
// does not move its entries when others are added, which keeps earlier references valid. A second
// call with the same formId returns the first record, whatever the other arguments are.
const CatalogueToBasketForm::Member& CatalogueToMyAlbumForm::MemberOf(FormType basketForm, FormType formId,
                                                                      const char* logTag) {
    static std::map<FormType, Member> members;   // (made at first use: the basket table is ready then)
    auto it = members.find(formId);
    if (it != members.end()) return it->second;
    Member m = BasketMember(basketForm);
    m.formId = formId;
    m.logTag = logTag;
    return members.emplace(formId, m).first->second;
}

CatalogueToMyAlbumForm::CatalogueToMyAlbumForm(FormType basketForm, FormType formId, const char* logTag)
    : CatalogueToBasketForm(MemberOf(basketForm, formId, logTag), u"STR_ADD_TO_PLAYLIST") {}

result CatalogueToMyAlbumForm::OnInitializing() {
    result r = CatalogueToBasketForm::OnInitializing();
    bool albums = false;
    // One album group is enough to need the track-list replies; a screen of tracks alone never
    // starts a fetch.
    for (const Group& g : GetMember().groups) albums = albums || !g.tracks;
    if (albums && RequestManager::ms_this)
        RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_TRACK_TO_ADD_ALBUM, *this);
    return r;
}

result CatalogueToMyAlbumForm::OnTerminating() {
    m_fetch.Cancel();
    return CatalogueToBasketForm::OnTerminating();
}

void CatalogueToMyAlbumForm::OnConfirm() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // A missing player is treated like a full disk: the picker is not opened.
    if (!p || !p->CheckInternalMemorySpace(kNeededStorage)) {
        ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
        return;
    }
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_SELECT_MY_ALBUM, true, false);
}

HistoryFormData* CatalogueToMyAlbumForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    // Marks are stored per group, as the row's index inside its group and not as the flat row,
    // because OnHistoryBack hands them to SetItemChecked in that form.
    for (int row = 0; row < GetRowCount(); ++row) {
        int g = 0, i = 0;
        if (IsRowChecked(row) && Locate(row, g, i)) (g == 1 ? entry->m_checkedList1 : entry->m_checkedList2).m_list.Add(i);
    }
    DataManager* d = DataManager::ms_this;
    if (!d) return entry;
    if (GetMember().albumPage) entry->m_strAlbumId = d->GetCurrentAlbumID();
    if (GetMember().formId == 29 || GetMember().formId == 32) {
        entry->m_strArtistId = d->GetCurrentArtistID();
        entry->m_strArtistName = d->GetCurrentArtistName();
    }
    return entry;
}

void CatalogueToMyAlbumForm::OnHistoryBack(const HistoryFormData* data) {
    Qel::Ui::Controls::GroupedListView* list = GetList();
    if (!data || !list) return;
    list->UpdateList();   // (which clears every check mark)
    int restored = 0;
    for (int g = 1; g <= 2; ++g) {
        const IndexList& marks = g == 1 ? data->m_checkedList1 : data->m_checkedList2;
        for (int k = 0; k < marks.m_list.GetCount(); ++k) {
            int row = marks.GetAt(k);
            // The list may be shorter than when the marks were stored: with 5 rows now, a stored 7
            // is skipped and not counted as restored.
            if (g > static_cast<int>(GetMember().groups.size()) || row < 0 || row >= CountOf(g)) continue;
            list->SetItemChecked(g, row, true);
            ++restored;
        }
    }
    // Select-all comes back only when every present row got its mark; restored > 0 keeps an empty
    // list from matching as 0 == 0.
    if (restored > 0 && restored == GetRowCount()) SetSelectAllChecked(true);
    UpdateConfirm();
    Draw();
    Show();
    FormManager* forms = FormManager::ms_this;
    if (!forms || forms->m_nSelectedMyAlbumIndex == -1) return;
    // The choice is taken and reset to -1 before it is used, so coming back here again does not
    // append the same tracks twice.
    int k = forms->m_nSelectedMyAlbumIndex;
    forms->m_nSelectedMyAlbumIndex = -1;
    AddToSelectedMyAlbum(k);
}

void CatalogueToMyAlbumForm::AddToSelectedMyAlbum(int k) {
    CatalogueFrame::ShowLoading(*this, *this);
    m_nPlayListIndex = k;
    std::vector<StreamingMp3AddInfo> tracks;
    std::vector<String> albumIds;
    DataManager* d = DataManager::ms_this;
    // Tracks first, in row order, then the albums in row order.
    for (int row = 0; d && row < GetRowCount(); ++row) {
        int g = 0, i = 0;
        if (!IsRowChecked(row) || !Locate(row, g, i)) continue;
        String id = IdAt(g, i);
        // Group 0 is the select-all row, so g counts from 1 and the vector needs g - 1. A checked
        // track without a record is left out.
        if (!GetMember().groups[g - 1].tracks) albumIds.push_back(id);
        else if (Track* t = d->GetTrack(id)) tracks.push_back(TracksToPlaylist::FromTrack(*t));
    }
    if (!albumIds.empty()) {
        // Once the fetch has started, the popup stays up and the work goes on in
        // OnRequestCompleted. The checked tracks are handed over too, so that they are not lost
        // when this method returns.
        if (m_fetch.Start(albumIds, tracks)) return;
        SimplePopup::ClosePopup();
        ShowMessage(Text(u"STR_NETWORK_CONNECTION_ERROR"));
        GoBack();
        return;
    }
    if (tracks.empty()) {
        SimplePopup::ClosePopup();
        GoBack();
        return;
    }
    AddAndGoBack(tracks);
}

void CatalogueToMyAlbumForm::AddAndGoBack(const std::vector<StreamingMp3AddInfo>& tracks) {
    // Room is checked for the whole batch at once: when it does not fit, nothing is added and no
    // tooltip is set here.
    if (!TracksToPlaylist::HasRoomFor(static_cast<int>(tracks.size()))) {
        SimplePopup::ClosePopup();
        GoBack();
        return;
    }
    String notice = TracksToPlaylist::Add(m_nPlayListIndex, tracks);
    SimplePopup::ClosePopup();
    if (FormManager::ms_this) FormManager::ms_this->SetTooltip(notice);
    GoBack();
}

void CatalogueToMyAlbumForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type != REQUEST_TYPE_TRACK_TO_ADD_ALBUM) return CatalogueToBasketForm::OnRequestCompleted(type, data);
    if (GetMember().logTag) CatalogueFrame::LogCompleted(GetMember().logTag, type);
    // A reply that comes while no fetch is running, for example after an error cancelled it, is
    // ignored.
    if (!m_fetch.IsRunning()) return;
    switch (m_fetch.OnCompleted()) {
    case AlbumTracksFetch::Step::kMore: break;
    case AlbumTracksFetch::Step::kDone: AddAndGoBack(m_fetch.Take()); break;
    // Null data skips the base handler in the error method, but the cancelling, the closing of the
    // popup and the message still happen.
    case AlbumTracksFetch::Step::kFailed: OnRequestErrorOccurred(type, REQUEST_ERROR_GENERAL, nullptr); break;
    }
}

void CatalogueToMyAlbumForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type != REQUEST_TYPE_TRACK_TO_ADD_ALBUM && !m_fetch.IsRunning())
        return CatalogueToBasketForm::OnRequestErrorOccurred(type, error, data);
    if (GetMember().logTag) CatalogueFrame::LogError(GetMember().logTag, type);
    if (type != REQUEST_TYPE_TRACK_TO_ADD_ALBUM) {
        // A picture that cannot come leaves the busy popup to the albums still out.
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    // The fetch is cancelled before the message box runs, so replies handled meanwhile cannot go
    // on to add a partial batch.
    m_fetch.Cancel();
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequest(REQUEST_TYPE_TRACK_TO_ADD_ALBUM);
    SimplePopup::ClosePopup();
    if (data) BaseForm::OnRequestErrorOccurred(type, error, data);
    // The box runs the main loop, in which the screen may be left: one step back only while it is shown.
    const void* shown = this;
    ShowMessage(Text(u"STR_NETWORK_CONNECTION_ERROR"));
    FormManager* forms = FormManager::ms_this;
    // The saved pointer is only compared as an address, never followed, because the form may be
    // gone once the box closes.
    if (forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == shown) forms->HistoryBack();
}
