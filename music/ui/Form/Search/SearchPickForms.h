#pragma once
// The four pick screens of a search result: its tracks or its albums, with
// a select-all row, the top results and the similar results, each with a
// check mark. The basket screens put the checked tracks (forms 19) or whole
// albums (21) into the basket; the play-list screens (18, 20) let the user
// choose a play list first and append the checked tracks, or every track of
// the checked albums, to it. All of them then go back to the search screen.

#include <vector>

#include "Form/MyMusic/BasketBatch.h"
#include "Form/Common/AlbumTracksFetch.h"
#include "Form/MyMusic/CheckedListForm.h"
#include "Player/Mp3Records.h"
#include "Qel/Ui/Controls/GroupedListView.h"

class SearchPickForm : public CheckedListForm,
                       public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                       public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr int kAddAction = 100;
    static constexpr int kCancelAction = 110;
    static constexpr int kBusyPopup = 1000;

    result OnInitializing() override;
    result OnTerminating() override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;

    int GetGroupCount() override { return 3; }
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

    void GenerateList();
    void RequestImage();
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pList; }

protected:
    SearchPickForm(bool albums, bool basket);

    int GetRowCount() const override;
    bool IsRowChecked(int row) const override;
    void SetRowChecked(int row, bool check) override;
    bool IsSelectAllChecked() const override { return m_pList && m_pList->IsItemChecked(0, 0); }
    void SetSelectAllChecked(bool check) override;

    // The search-result indexes of the checked rows, top results first.
    std::vector<int> CheckedResults() const;
    bool Locate(int row, int& group, int& item) const;

    const bool m_bAlbums;
    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    std::vector<int> m_topResultList;
    std::vector<int> m_similarResultList;
};

class SearchToBasketForm : public SearchPickForm {
public:
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

protected:
    explicit SearchToBasketForm(bool albums) : SearchPickForm(albums, true) {}
    void OnConfirm() override;

private:
    void Finish();
    BasketBatch m_batch;
};

class SearchTrackToBasketForm : public SearchToBasketForm {
public:
    SearchTrackToBasketForm() : SearchToBasketForm(false) {}
};

class SearchAlbumToBasketForm : public SearchToBasketForm {
public:
    SearchAlbumToBasketForm() : SearchToBasketForm(true) {}
};

class SearchToMyAlbumForm : public SearchPickForm {
public:
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    virtual void AddAlbumsToSelectedMyAlbum(int playListIndex) = 0;

protected:
    explicit SearchToMyAlbumForm(bool albums) : SearchPickForm(albums, false) {}
    void OnConfirm() override;
    // Adds the tracks (within the limit) and goes back with the notice.
    void AddAndGoBack(int k, const std::vector<StreamingMp3AddInfo>& tracks);
};

class SearchTrackToMyAlbumForm : public SearchToMyAlbumForm {
public:
    SearchTrackToMyAlbumForm() : SearchToMyAlbumForm(false) {}
    void AddAlbumsToSelectedMyAlbum(int playListIndex) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
};

// The tracks of the checked albums are fetched one album after another.
class SearchAlbumToMyAlbumForm : public SearchToMyAlbumForm {
public:
    SearchAlbumToMyAlbumForm() : SearchToMyAlbumForm(true) {}
    result OnTerminating() override;
    void AddAlbumsToSelectedMyAlbum(int playListIndex) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

private:
    int m_nPlayListIndex = -1;
    AlbumTracksFetch m_fetch;
};
