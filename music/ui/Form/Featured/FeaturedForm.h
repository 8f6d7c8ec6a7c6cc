#pragma once
// The featured tab (form 1), where the store opens: a search bar (a tap
// opens the search screen) over four panels in a scroll panel: the album
// chart, the track chart, the featured albums and the new releases. Before
// the panels exist it makes sure of the basket: a new one the first time,
// its contents once a run; a basket that cannot be had ends the application
// after the user has read why. Taps on a panel open its list or the page of
// the tapped album or track. Main thread.

#include "Form/Base/BaseTabForm.h"
#include "Form/Featured/FeaturedFormPanel.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/SearchBar.h"

class FeaturedForm : public BaseTabForm {
public:
    enum : int { kPlayerAction = 100, kBasketAction = 200 };

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnNoticeBandChanged() override;

    // For tests.
    Qel::Ui::Controls::ScrollPanel* GetScrollPanel() const { return m_pScrollPanel; }
    FeaturedPanel* GetPanel(FeaturedPanel::Kind kind) const;

private:
    enum : Qel::Base::RequestId { kAskBasketEvent = 1 };
    void CheckBasketLoading();
    void AskBasket();
    void AddSubPanel();
    // The scroll panel's height: 510 where the client area has it, ending
    // above a notice at the foot.
    int PanelHeight() const;
    void OpenAlbum(const Qel::Base::String& albumId);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    TopAlbumsPanel* m_pTopAlbumsPanel = nullptr;
    NewReleasesPanel* m_pNewReleasesPanel = nullptr;
    TopTracksPanel* m_pTopTracksPanel = nullptr;
    FeaturedAlbumPanel* m_pFeaturedAlbumPanel = nullptr;
    Qel::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Qel::Ui::Controls::Panel* m_pSearchOverlay = nullptr;
};
