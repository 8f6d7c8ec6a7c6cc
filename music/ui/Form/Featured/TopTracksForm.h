#pragma once
// The weekly top-tracks chart (form 8): one page of 20 tracks, each with its
// preview and basket button. While the store has no chart for the day the
// form asks for the day before, at most 10 times, then says the phone's
// date may be wrong. The chart lives in the data manager. Main thread.

#include "Form/Common/CatalogueTrackListForm.h"
#include "Qel/Base/DateTime.h"

class TopTracksForm : public CatalogueTrackListForm {
public:
    static constexpr int kRetryLimit = 10;
    enum : int { kBasketAction = 101, kSearchAction = 200, kPlaylistAction = 201, kToBasketAction = 202 };

    TopTracksForm();
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // For tests.
    int GetRetryCount() const { return m_nRetryCount; }

protected:
    int Count() const override;
    Qel::Base::String IdAt(int i) const override;
    Qel::Base::String Title() const override;
    void RequestList() override;

private:
    void RequestChart();

    Qel::Base::DateTime m_chartDate;
    int m_nRetryCount = 0;
};
