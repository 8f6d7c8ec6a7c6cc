#pragma once
// The pick-to-basket screens of the catalogue lists: the albums or tracks a
// list or album page already shows, in one or two groups under a select-all
// row, each with a check mark. Add puts every checked row into the basket
// (a whole album or one track per row) unless the basket would pass its
// limit, waits for every answer behind the loading popup and goes back; the
// previous screen shows "added" when at least one addition went through and
// the network-error box comes once when any failed. Cancel goes back. Nothing
// of a selection is kept in the history. The members differ only in the
// lists they show, their texts and their picture tags. Main thread.

#include <vector>

#include "Form/MyMusic/BasketBatch.h"
#include "Form/MyMusic/CheckedListForm.h"
#include "Qel/Ui/Controls/GroupedListView.h"

class Album;
class DataManager;

class CatalogueToBasketForm : public CheckedListForm,
                              public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                              public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr int kAddAction = 100;
    static constexpr int kCancelAction = 110;
    static constexpr int kSelectAllBackgroundId = 330;
    static constexpr int kSelectAllTextId = 300;

    // One data group: a data-manager list of album or track ids.
    struct Group {
        const char16_t* header;   // "STR_" key of the 32-pixel header; null: none
        bool tracks;
        int (DataManager::*count)() const;
        Qel::Base::String (DataManager::*id)(int) const;
        int tagBase;   // a row's picture tag is tagBase + row
    };
    // What a member lists and says.
    struct Member {
        FormType formId;
        const char* logTag;   // null: no log lines
        CountTexts counts;
        std::vector<Group> groups;
        // Group 1 holds the current album's tracks: its title heads them and
        // its picture stands on each; group 2's header shows only when the
        // group has rows.
        bool albumPage = false;
        bool redrawAfterAction = false;
    };

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    int GetGroupCount() override { return static_cast<int>(m_member.groups.size()) + 1; }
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

    // Asks for the pictures of held rows that are not downloaded yet.
    void RequestImage();
    Qel::Ui::Controls::GroupedListView* GetList() const { return m_pList; }
    bool IsAdding() const { return m_batch.IsRunning(); }
    FormType GetFormType() const { return m_member.formId; }

    // The basket member that lists what the basket form of that id lists.
    static const Member& BasketMember(FormType basketForm);

protected:
    explicit CatalogueToBasketForm(const Member& member, const char16_t* titleKey = u"STR_ADD_TO_BASKET");
    const Member& GetMember() const { return m_member; }
    int CountOf(int group) const;   // group counted from 1
    Qel::Base::String IdAt(int group, int row) const;
    bool Locate(int row, int& group, int& item) const;

    int GetRowCount() const override;
    bool IsRowChecked(int row) const override;
    void SetRowChecked(int row, bool check) override;
    bool IsSelectAllChecked() const override { return m_pList && m_pList->IsItemChecked(0, 0); }
    void SetSelectAllChecked(bool check) override;
    void OnConfirm() override;

private:
    // The group and row a picture's tag names; false when none.
    bool RowOfTag(int tag, int& group, int& row) const;
    static Album* CurrentAlbum();
    void Finish();

    const Member& m_member;
    Qel::Ui::Controls::GroupedListView* m_pList = nullptr;
    BasketBatch m_batch;
};

// The album chart (form 7), the track chart (10), the new releases (13),
// the featured albums (16), the genre's albums (24), an album page's tracks
// and similar albums (27), an artist's albums (30) and top tracks (33).
class TopAlbumsToBasketForm : public CatalogueToBasketForm {
public:
    TopAlbumsToBasketForm();
};
class TopTracksToBasketForm : public CatalogueToBasketForm {
public:
    TopTracksToBasketForm();
};
class NewReleasesToBasketForm : public CatalogueToBasketForm {
public:
    NewReleasesToBasketForm();
};
class FeaturedAlbumsToBasketForm : public CatalogueToBasketForm {
public:
    FeaturedAlbumsToBasketForm();
};
class GenreAlbumsToBasketForm : public CatalogueToBasketForm {
public:
    GenreAlbumsToBasketForm();
};
class AlbumDetailToBasketForm : public CatalogueToBasketForm {
public:
    AlbumDetailToBasketForm();
};
class ArtistDetailToBasketForm : public CatalogueToBasketForm {
public:
    ArtistDetailToBasketForm();
};
class ArtistTopTracksToBasketForm : public CatalogueToBasketForm {
public:
    ArtistTopTracksToBasketForm();
};
