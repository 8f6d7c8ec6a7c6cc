/*
 * Supplies the track chart to the shared list form and finds the latest day that has one.
 * RequestList starts from today, RequestChart sends the request for m_chartDate, and
 * OnRequestErrorOccurred moves that date back and calls RequestChart again. The rows are read from
 * the data manager by index, so the form holds only the date and the retry count.
 */
#include "Form/Featured/TopTracksForm.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Qel/System/SystemTime.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

const CatalogueTrackListForm::Look kLook = {
    "TopTracksForm", REQUEST_TYPE_TOP_TRACK,
    TopTracksForm::kBasketAction, TopTracksForm::kSearchAction, TopTracksForm::kPlaylistAction,
    TopTracksForm::kToBasketAction, 9, 10,
    300, 302, 301, 303, 304,
    true, 25, true, true,
};

}  // namespace

TopTracksForm::TopTracksForm() : CatalogueTrackListForm(kLook) {}

int TopTracksForm::Count() const { return DataManager::ms_this ? DataManager::ms_this->GetTopTrackCount() : 0; }

String TopTracksForm::IdAt(int i) const { return DataManager::ms_this ? DataManager::ms_this->GetTopTrackID(i) : String(); }

String TopTracksForm::Title() const { return FormText::Text(u"STR_TOP_TRACKS"); }

// Every new load begins at today with the count at zero. Retries go to RequestChart instead, which
// would otherwise lose the date they have just moved.
void TopTracksForm::RequestList() {
    Qel::System::SystemTime::GetCurrentTime(m_chartDate);
    m_nRetryCount = 0;
    RequestChart();
}

void TopTracksForm::RequestChart() {
    if (!RequestManager::ms_this) return;
    String date;
    date.Format(16, u"%4d%02d%02d", m_chartDate.GetYear(), m_chartDate.GetMonth(), m_chartDate.GetDay());
    RequestManager::ms_this->RequestTopTrack(date);
}

void TopTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kLook.className, type);
    DataManager* d = DataManager::ms_this;
    bool box = false;
    if (type == REQUEST_TYPE_TOP_TRACK && d && d->GetErrorCode() == String(u"1003")) {
        // Emptied before the base class handles the error, so a day without a chart does not leave
        // its code behind for a later failure.
        d->SetErrorCode(String());
        d->SetErrorMessage(String());
        if (m_nRetryCount < kRetryLimit) {
            // No chart for that day yet: the day before, behind the same popup.
            ++m_nRetryCount;
            m_chartDate.AddDays(-1);
            RequestChart();
        } else {
            SimplePopup::ClosePopup();
            BaseForm::OnRequestErrorOccurred(type, error, data);
            FormText::ShowMessage(FormText::Text(u"STR_TIME_SET_MSG"));
            return;
        }
    } else {
        SimplePopup::ClosePopup();
        // A failed basket add always says so (one that may have been made,
        // that it may have); a failed picture or price leaves the row as it is.
        const bool added = type == REQUEST_TYPE_ADD_TO_BASKET;
        // Called on its own line so that it runs for failed basket adds too; inside the expression
        // below, the short circuit would skip it.
        const bool row = RowFetchFailed(type, data);
        // A failed add gets the box unless TellBasketChangeInDoubt has returned true. Any other
        // failure gets it only for error 1, and not when it concerned a single row.
        box = (added && !TellBasketChangeInDoubt(type)) || (!added && !row && error == 1);
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (box) CatalogueFrame::ShowNetworkErrorLast(*this, false);
}
