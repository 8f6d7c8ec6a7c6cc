#pragma once
// The current artist's most popular tracks (form 31), 20 a page up to 200
// rows, a further page asked for behind a loading row when the list reaches
// its end; each track with its preview and basket button. A list that
// cannot be had shows the network box and goes back. The tracks live in the
// data manager. Main thread.

#include <memory>

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Common/CatalogueTrackListForm.h"

class ArtistTopTracksForm : public CatalogueTrackListForm, public Qel::Ui::Controls::IScrollEventListener {
public:
    static constexpr int kRowLimit = 200;
    enum : int { kBasketAction = 110, kSearchAction = 220, kPlaylistAction = 200, kToBasketAction = 210 };

    ArtistTopTracksForm();
    ~ArtistTopTracksForm() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // For tests.
    bool IsLoadingMore() const { return m_bLoadingMore; }
    int GetPage() const { return m_nPage; }

protected:
    int Count() const override;
    Qel::Base::String IdAt(int i) const override;
    Qel::Base::String Title() const override;
    void RequestList() override;
    Qel::Ui::Controls::ListItemBase* ExtraRow(int index, int itemWidth) override;
    void OnListShown() override;

private:

    LoadingTicker m_loadingTicker;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoading;
    bool m_bLoadingMore = false;
    int m_nPage = 1;
};
