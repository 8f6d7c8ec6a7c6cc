#pragma once
// The catalogue search (form 17): a search bar, three category buttons
// (artists, albums, tracks) and the results of the store's search as a
// grouped list, those whose name equals the keyword under the top results
// and all others under the similar ones. A result opens its album or artist
// page; the footer leads albums and tracks to the pick screens. When
// nothing matches, a panel repeats the keyword with suggestions. Started to
// search, it makes sure the basket exists and is loaded first. The results
// live in the data manager; the screen keeps indexes into them.

#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/Search/NoSearchStringPanel.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/SearchBar.h"

class SearchForm : public BaseForm,
                   public Qel::Ui::IActionEventListener,
                   public Qel::Ui::ITextEventListener,
                   public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                   public Qel::Ui::Controls::IGroupedListViewItemProvider,
                   public Qel::Ui::Controls::ISearchBarEventListener,
                   public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int kPlaylistAction = 100;
    static constexpr int kBasketAction = 110;
    static constexpr int kCancelAction = 150;
    static constexpr int kAlbumsAction = 200;
    static constexpr int kArtistsAction = 201;
    static constexpr int kTracksAction = 202;
    static constexpr int kBusyPopup = 1000;
    static constexpr int kKeywordLimit = 30;
    enum Category : std::uint8_t { ALBUMS = 0, ARTISTS = 1, TRACKS = 2 };

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnNoticeBandChanged() override;
    void OnTouchPressed(const Qel::Ui::Control& source, const Point& point, const TouchInfo& info) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    void OnTextValueChanged(const Qel::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode) override;
    void OnKeypadWillOpen(Qel::Ui::Control& source) override;
    void OnKeypadOpened(Qel::Ui::Control&) override {}
    void OnKeypadClosed(Qel::Ui::Control& source) override;
    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action) override;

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

    bool CheckBasketLoading();
    void SetCurrentTab();
    void SetCurrentFooter();
    bool RequestSearchData();
    void RequestImage();
    void GenerateList();
    void ShowNoSearchResult();

    // For tests: what is shown.
    Qel::Ui::Controls::SearchBar* GetSearchBar() const { return m_pSearchBar; }
    Qel::Ui::Controls::GroupedListView* GetResultList() const { return m_pResultList; }
    NoSearchStringPanel* GetNoMatchPanel() const { return m_pNoSearchStringPanel; }
    std::uint8_t GetCategory() const { return m_searchCategory; }
    const std::vector<int>& GetTopResults() const { return m_topResultList; }
    const std::vector<int>& GetSimilarResults() const { return m_similarResultList; }

private:
    int ResultCount() const;
    // The title (albums, tracks) or name (artists) of result i of the category.
    bool ResultName(int index, Qel::Base::String& name) const;
    int ResultAt(int group, int item) const;
    const std::vector<int>* GroupList(int group) const;
    // The list's height: to the footer, or above a notice at the foot.
    int ListHeight() const;
    // The bar, its buttons and the list or the no-match face, for the
    // client area and the notice band.
    void LayOut();
    void LayOutBar();
    void ResizeNoMatch(int height);
    void StoreCategory() const;
    void LeaveInputMode();

    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    std::uint8_t m_searchCategory = ALBUMS;
    // Indexes into the data manager's results of the category (kept as numbers).
    std::vector<int> m_topResultList;
    std::vector<int> m_similarResultList;
    Qel::Ui::Controls::SearchBar* m_pSearchBar = nullptr;
    Qel::Ui::Controls::GroupedListView* m_pResultList = nullptr;
    Qel::Ui::Controls::Button* m_pArtistButton = nullptr;
    Qel::Ui::Controls::Button* m_pAlbumButton = nullptr;
    Qel::Ui::Controls::Button* m_pTrackButton = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    NoSearchStringPanel* m_pNoSearchStringPanel = nullptr;
    Qel::Base::String m_strSearchText;
};
