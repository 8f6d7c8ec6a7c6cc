#pragma once
// The screen of one genre's albums in two sections: its most popular albums
// in a sideways strip of icons and its new albums in a list paged 20 at a
// time, with a loading row at the end while a further page is fetched. The
// albums live in the data manager; both lists are fetched behind the loading
// popup when either is empty. What a tapped album opens, the bars and the
// failures are the screen's own. Main thread.

#include <memory>

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Base/BaseForm.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/ListView.h"

// The strip of the genre's most popular albums: the middle picture (or the
// loading one) with the artist as caption.
class IconViewProvider : public Qel::Ui::Controls::IIconListViewItemProvider {
public:
    int GetItemCount() override;
    Qel::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int, Qel::Ui::Controls::IconListViewItem* item) override;
};

// The list of the genre's new albums, with the loading row at its end.
class ListViewProvider : public Qel::Ui::Controls::IListViewItemProvider {
public:
    explicit ListViewProvider(const Qel::Graphics::Color& titleColour) : m_titleColour(titleColour) {}
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;

private:
    Qel::Graphics::Color m_titleColour;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoading;
};

class GenreAlbumsViewForm : public BaseForm,
                            public Qel::Ui::IActionEventListener,
                            public Qel::Ui::Controls::IIconListViewItemEventListener,
                            public Qel::Ui::Controls::IListViewItemEventListener,
                            public Qel::Ui::Controls::IScrollEventListener,
                            public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kBusyPopup = 1000;
    static constexpr int kNewAlbumPosition = 5000;
    static constexpr int kTopAlbumPosition = 2000;

    // How the two screens of this kind differ.
    struct Look {
        int iconHeight;                     // the strip's icon pictures, 130 wide
        int listHeight;                     // of the new albums' list, where the client area has it
        int newAlbumLimit;                  // new albums held at most before paging stops
        bool pageTopAlbums;                 // the strip's right end asks for a further page
        Qel::Graphics::Color titleColour;   // of the new albums' titles
        const char16_t* bandKey;            // the section bands' picture
        int bandFontSize;
        Qel::Graphics::Color captionColour;  // of the strip's artist names, on the screen's background
    };

    explicit GenreAlbumsViewForm(const Look& look) : m_look(look), m_listProvider(look.titleColour) {}
    ~GenreAlbumsViewForm() override;
    bool Construct() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnIconListViewItemStateChanged(Qel::Ui::Controls::IconListView& view, int index,
                                        Qel::Ui::Controls::IconListViewItemStatus status) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;

    void RequestTopAlbumImage();
    void RequestNewAlbumImage();
    Qel::Ui::Controls::IconListView* GetStrip() const { return m_pIconList; }
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }
    bool IsLoading() const { return m_bLoading; }
    int GetNewPage() const { return m_nNewPage; }

protected:
    // Listens for the picture and both list requests, then adds the strip and
    // the list; the bars come first, from the screen.
    void AddViews();
    // Both lists behind the loading popup when either is empty, else the missing pictures.
    void LoadLists();
    // A list reply has been shown.
    virtual void OnListShown(RequestType) {}
    virtual void OpenAlbum(const Qel::Base::String& albumId) = 0;
    void StopLoadingTimer() { m_loadingTicker.Stop(); }

private:
    Look m_look;
    Qel::Ui::Controls::IconListView* m_pIconList = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    int m_nTopPage = 1;
    int m_nNewPage = 1;
    bool m_bLoading = false;
    LoadingTicker m_loadingTicker;
    IconViewProvider m_iconProvider;
    ListViewProvider m_listProvider;
};
