/*
 * Supplies the shared track list with the current artist's top tracks and adds paging to it. The
 * base class gets its rows through Count() and IdAt(), its first page through RequestList() and
 * the loading row through ExtraRow(). OnScrollEndReached raises m_bLoadingMore and starts the
 * ticker, and OnListShown undoes both. The ticker shares OnTimerExpired with the base class's own
 * timers, so each expiry has to be told apart.
 */
#include "Form/Common/ArtistTopTracksForm.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The values are positional and must keep the order of Look's fields. 33 is also the id of the
// basket selection screen for these tracks in CatalogueToBasketForm.cpp.
const CatalogueTrackListForm::Look kLook = {
    "ArtistTopTrackForm", REQUEST_TYPE_ARTIST_TOP_TRACK,
    ArtistTopTracksForm::kBasketAction, ArtistTopTracksForm::kSearchAction, ArtistTopTracksForm::kPlaylistAction,
    ArtistTopTracksForm::kToBasketAction, 32, 33,
    300, 320, 310, 330, 340,
    false, 28, false, false,
};

DataManager* Data() { return DataManager::ms_this; }

}  // namespace

ArtistTopTracksForm::ArtistTopTracksForm() : CatalogueTrackListForm(kLook) {}

ArtistTopTracksForm::~ArtistTopTracksForm() { m_loadingTicker.Stop(); }

int ArtistTopTracksForm::Count() const { return Data() ? Data()->GetArtistTopTrackCount() : 0; }

String ArtistTopTracksForm::IdAt(int i) const { return Data() ? Data()->GetArtistTopTrackID(i) : String(); }

String ArtistTopTracksForm::Title() const { return Data() ? Data()->GetCurrentArtistName() : String(); }

HistoryFormData* ArtistTopTracksForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    if (Data()) {
        entry->m_strArtistId = Data()->GetCurrentArtistID();
        entry->m_strArtistName = Data()->GetCurrentArtistName();
    }
    return entry;
}

// Asks for page 1 only; the later pages come from OnScrollEndReached, which counts m_nPage up.
void ArtistTopTracksForm::RequestList() {
    if (RequestManager::ms_this && Data()) RequestManager::ms_this->RequestArtistTopTrack(Data()->GetCurrentArtistID(), 1);
}

result ArtistTopTracksForm::OnTerminating() {
    m_pLoading.reset();
    m_loadingTicker.Stop();
    return CatalogueTrackListForm::OnTerminating();
}

ListItemBase* ArtistTopTracksForm::ExtraRow(int, int itemWidth) {
    // The renderer outlives the rows that show it, so the animation carries on from one rebuild to
    // the next.
    if (!m_pLoading) {
        m_pLoading = std::make_unique<LoadingAnimationRenderer>();
        m_pLoading->LoadLoadingImage();
    }
    m_pLoading->SetNextLoadingFrame();   // each rebuild of the row is one frame on
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    String text = FormText::Text(u"STR_LOADING_TRACKS");
    Rectangle textRect, iconRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(textRect, 400, text, 38, colour, colour, colour, true);
    item->AddElement(iconRect, 410, *m_pLoading);
    return item;
}

void ArtistTopTracksForm::OnScrollEndReached(Qel::Ui::Control&, ScrollEndEvent type) {
    if (type != SCROLL_END_EVENT_END_BOTTOM || m_bLoadingMore || !m_pListView || !Data() || !RequestManager::ms_this)
        return;
    const int shown = m_pListView->GetItemCount();
    if (shown >= Data()->GetArtistTopTrackTotal() || shown >= kRowLimit) return;
    m_bLoadingMore = true;
    // The loading row is added only if the list shows exactly the held tracks: with 20 shown and
    // 20 held it becomes row 20, the index that OnTimerExpired refreshes.
    if (shown == Count()) m_pListView->RefreshList(shown, LIST_REFRESH_TYPE_ITEM_ADD);
    m_loadingTicker.Start(*this);
    RequestManager::ms_this->RequestArtistTopTrack(Data()->GetCurrentArtistID(), ++m_nPage);
}

void ArtistTopTracksForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    // A timer other than the ticker belongs to the base class and must be passed on, or its work
    // would stop.
    if (!m_loadingTicker.Is(timer)) {
        CatalogueTrackListForm::OnTimerExpired(timer);
        return;
    }
    if (m_pListView) m_pListView->RefreshList(Count(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    m_loadingTicker.Restart();
}

// Also called when the list request fails, so the ticker does not go on animating a row for a page
// that will not come.
void ArtistTopTracksForm::OnListShown() {
    m_bLoadingMore = false;
    m_loadingTicker.Stop();
}

void ArtistTopTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kLook.className, type);
    SimplePopup::ClosePopup();
    const bool list = type == REQUEST_TYPE_ARTIST_TOP_TRACK;
    if (list) OnListShown();
    // A row's picture or price leaves the row as it is; a basket add that
    // may have been made says so instead of a failure.
    const bool row = !list && RowFetchFailed(type, data);
    // The order of the tests matters, as TellBasketChangeInDoubt may itself show a message: it is
    // asked only for errors that concern neither the list nor a row. A failed basket add that it
    // does not report gets the box whatever the error value; other requests get it only for error
    // 1.
    const bool box = list || (!row && !TellBasketChangeInDoubt(type) && (type == REQUEST_TYPE_ADD_TO_BASKET || error == 1));
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // The box comes last, after the base class has done its part, and only a failed list leads
    // back.
    if (box) CatalogueFrame::ShowNetworkErrorLast(*this, list);
}
