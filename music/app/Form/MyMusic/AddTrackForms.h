#pragma once
// The screens that fill the shown play list from the catalogue: the store
// genres (form 51), a genre's most popular albums in a strip and its new
// releases in a paged list (form 52), and an album's tracks with check
// marks (form 53), whose Add appends the checked tracks to the play list,
// saves the play lists and returns straight to the play-list screen.

#include <memory>

#include "Form/Base/GenreAlbumsViewForm.h"
#include "Form/MyMusic/CheckedListViewForm.h"
#include "Form/MyMusic/TrackImageRenderers.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"

class AddTrackGenresForm : public BaseForm,
                           public Qel::Ui::Controls::IListViewItemProvider,
                           public Qel::Ui::Controls::IListViewItemEventListener,
                           public Qel::Ui::IActionEventListener {
public:
    static constexpr int kGenreCount = 18;

    bool Construct() override;
    result OnInitializing() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}

    int GetItemCount() override { return kGenreCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

private:
    Qel::Ui::Controls::ListView* m_pList = nullptr;
};

// A genre's most popular albums and its new releases; an album opens its tracks.
class AddTrackGenreAlbumsForm : public GenreAlbumsViewForm {
public:
    AddTrackGenreAlbumsForm();
    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

protected:
    void OpenAlbum(const Qel::Base::String& albumId) override;
};

class AddTrackToMyAlbum : public CheckedListViewForm {
public:
    static constexpr int kBusyPopup = 300;

    AddTrackToMyAlbum();
    result OnInitializing() override;
    result OnTerminating() override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    // The count with the price of the checked tracks.
    Qel::Base::String GetCountText() const override;
    void RequestTrackToMyAlbumImage();

protected:
    int GetEntryCount() const override;
    Qel::Ui::Controls::ListItemBase* CreateEntryItem(int entry, int itemWidth) override;
    bool HasRows() const override { return m_pList != nullptr; }
    void OnConfirm() override;

private:
    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_renderers;   // one per track, by index
};
