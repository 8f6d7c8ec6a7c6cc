#pragma once
// One user play list (form 46), the one selected in the music player: its
// tracks with prices, basket buttons and the total price; the footer leads
// to the pick-to-basket screen, to adding catalogue tracks and, behind its
// more item, to editing the play list and removing tracks. Main thread.

#include "Form/MyMusic/TrackListForm.h"
#include "Qel/Ui/Controls/ContextMenu.h"

class MyAlbumForm : public TrackListForm {
public:
    static constexpr int kAddToBasketAction = 201;
    static constexpr int kAddTracksAction = 202;
    static constexpr int kMoreAction = 203;
    static constexpr int kEditAction = 204;
    static constexpr int kMenuEditAction = 600;
    static constexpr int kMenuRemoveAction = 601;

    ~MyAlbumForm() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    Qel::Base::String TotalLine() const override;
    Qel::Ui::Controls::ContextMenu* GetMoreMenu() const { return m_pMoreMenu; }

protected:
    Playlist* GetPlaylist() const override;
    Qel::Base::String Title() const override;
    void AddFooterItems(Qel::Ui::Controls::Footer& footer, bool empty) override;
    void PlayAt(int index) override;
    TrackRenderer* NewTrackRenderer() const override { return new MyAlbumTracksRenderer(); }
    BasketRenderer* NewBasketRenderer() const override { return new MyAlbumBasketRenderer(); }

private:
    Qel::Ui::Controls::ContextMenu* m_pMoreMenu = nullptr;
};
