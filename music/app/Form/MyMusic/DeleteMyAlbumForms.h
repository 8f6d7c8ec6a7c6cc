#pragma once
// The two delete screens: every user play list, newest first (form 44), or
// the tracks of the play list the player has selected (form 49), each with
// a check mark; Delete (Remove) takes the checked ones out of the player's
// play lists, saves them and goes back.

#include <memory>
#include <vector>

#include "Form/MyMusic/CheckedListViewForm.h"
#include "Form/MyMusic/TrackImageRenderers.h"

class DeleteMyAlbumForm : public CheckedListViewForm {
public:
    DeleteMyAlbumForm();

protected:
    int GetEntryCount() const override;
    Qel::Ui::Controls::ListItemBase* CreateEntryItem(int entry, int itemWidth) override;
    void OnConfirm() override;
};

class DeleteMyAlbumTracksForm : public CheckedListViewForm {
public:
    static constexpr int kSelectAllBackgroundOfTracks = 330;

    DeleteMyAlbumTracksForm();
    result OnInitializing() override;
    result OnTerminating() override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void RequestMyAlbumTracksImage();

protected:
    int GetEntryCount() const override;
    Qel::Ui::Controls::ListItemBase* CreateEntryItem(int entry, int itemWidth) override;
    int SelectAllBackgroundId() const override { return kSelectAllBackgroundOfTracks; }
    void OnConfirm() override;

private:
    MyAlbumTrackImages m_images;
};
