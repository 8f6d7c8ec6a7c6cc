#pragma once
// The two pick-to-basket screens: every track of the user play lists,
// grouped by first letter (form 38), or the tracks of the play list the
// play-list screen shows (form 47), each with a check mark; Add puts the
// checked catalogue tracks into the basket, then the screen goes back and
// the previous one shows the outcome. Neither changes a play list.

#include <memory>
#include <vector>

#include "Form/MyMusic/BasketBatch.h"
#include "Form/MyMusic/CheckedListViewForm.h"
#include "Form/MyMusic/TrackImageRenderers.h"
#include "Player/Mp3Records.h"
#include "Qel/Ui/Controls/GroupedListView.h"

// The Add of both screens: the basket limit, the busy popup, the batch and
// its outcome.
class TracksToBasket {
public:
    static constexpr int kBusyPopup = 300;
    // Adds the entries (those without a track id are skipped) unless the
    // basket would pass its limit, in which case the screen goes back.
    void Add(BaseForm& form, const std::vector<const MP3Info*>& entries);
    // An answer of the batch's requests; when it was the last, the outcome
    // is shown and the screen goes back.
    void OnAnswer(BaseForm& form, RequestType type, bool success);
    static void Register(IRequestEventListener& listener);

private:
    BasketBatch m_batch;
};

class AllTracksToBasketForm : public CheckedListForm,
                              public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                              public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    AllTracksToBasketForm();
    result OnInitializing() override;
    result OnTerminating() override;

    int GetGroupCount() override;
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int item, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int item,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void RequestAllTracksToBasketImage();
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pList; }

protected:
    int GetRowCount() const override;
    bool IsRowChecked(int row) const override;
    void SetRowChecked(int row, bool check) override;
    bool IsSelectAllChecked() const override { return m_pList && m_pList->IsItemChecked(0, 0); }
    void SetSelectAllChecked(bool check) override;
    void OnConfirm() override;

private:
    // The group (from 1) and item of a flat track row number.
    bool Locate(int row, int& group, int& item) const;
    static MP3Info* EntryAt(int group, int item);   // group counted from 1
    AllTracksImageRenderer* FindRenderer(int group, int item) const;

    std::vector<std::unique_ptr<AllTracksImageRenderer>> m_renderers;
    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    TracksToBasket m_adder;
};

class MyAlbumTracksToBasketForm : public CheckedListViewForm {
public:
    MyAlbumTracksToBasketForm();
    result OnInitializing() override;
    result OnTerminating() override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

protected:
    int GetEntryCount() const override;
    Qel::Ui::Controls::ListItemBase* CreateEntryItem(int entry, int itemWidth) override;
    void OnConfirm() override;

private:
    MyAlbumTrackImages m_images;
    TracksToBasket m_adder;
};
