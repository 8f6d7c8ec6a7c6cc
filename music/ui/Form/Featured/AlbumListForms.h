#pragma once
// The chart-like album lists: the weekly album chart (form 5), the albums
// released in the last ten days (form 11) and the featured albums (form
// 14). One list of album rows; a row opens its album's page; the footer
// leads to search and to the list's play-list and basket selections. The
// charts step back a day at a time, at most 10 times, while the store has
// none for the day; featured albums fetch each album's details and drop
// those the store cannot serve. Lists live in the data manager. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"

class Album;

class AlbumListForm : public BaseForm,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IListViewItemProvider,
                      public Qel::Ui::Controls::IListViewItemEventListener {
public:
    enum Kind { TOP_ALBUMS, NEW_RELEASES, FEATURED_ALBUMS };
    static constexpr int kRetryLimit = 10;
    static constexpr int kLoadingPopup = 2000;

    explicit AlbumListForm(Kind kind) : m_kind(kind) {}
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // For tests.
    Kind GetKind() const { return m_kind; }
    Qel::Ui::Controls::ListView* GetList() const { return m_pListView; }
    int GetRetryCount() const { return m_nRetryCount; }
    int GetPendingCount() const { return m_nPendingCount; }

private:
    int Count() const;
    Qel::Base::String IdAt(int i) const;
    Album* AlbumAt(int i) const;
    void RequestList();
    // Asks for the details of the featured albums not held; returns how many.
    int RequestMissingDetails();
    void RefreshList();
    void RequestImages();

    Kind m_kind;
    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pListView = nullptr;
    Qel::Base::DateTime m_chartDate;
    int m_nRetryCount = 0;
    int m_nPendingCount = 0;
};

class TopAlbumsForm : public AlbumListForm {
public:
    TopAlbumsForm() : AlbumListForm(TOP_ALBUMS) {}
};

class NewReleasesForm : public AlbumListForm {
public:
    NewReleasesForm() : AlbumListForm(NEW_RELEASES) {}
};

class FeaturedAlbumsForm : public AlbumListForm {
public:
    FeaturedAlbumsForm() : AlbumListForm(FEATURED_ALBUMS) {}
};
