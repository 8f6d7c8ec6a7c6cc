#pragma once
// The purchased list (form 61): the signed-in user's bought albums, ten a
// page from the locker, by purchase date or by title, at most the last 50
// received held. Each row shows its album's download progress; the icon
// starts or stops the download of every track of the album, a tap elsewhere
// opens the album's tracks. Nobody signed in: the sign-in screen first.
// Coming back from the album's tracks keeps page, order and scroll place.
// Main thread.

#include <map>
#include <memory>

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Base/BaseForm.h"
#include "Form/MyPage/PurchasedElements.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "download/FileDownloader.h"

// The two rows of the sort-order popup, the checked one marked.
class PopUpListItemProvider : public Qel::Ui::Controls::IListViewItemProvider {
public:
    int GetItemCount() override { return 2; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    int m_nCheckedIndex = 0;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
};

class PurchasedListForm : public BaseForm,
                          public Qel::Ui::IActionEventListener,
                          public IFileDownloaderEventListener,
                          public Qel::Ui::Controls::IListViewItemEventListener,
                          public Qel::Ui::Controls::IListViewItemProvider,
                          public Qel::Ui::Controls::IScrollEventListener,
                          public Qel::Base::Runtime::ITimerEventListener {
public:
    enum : int { kPlayerAction = 100, kListByAction = 103, kPopupCancelAction = 340 };
    enum : int { kAlbumElement = 200, kIconElement = 201, kTitleElement = 202, kSecondElement = 203 };
    enum : int { kLoadingPopup = 9999, kErrorPopup = 0 };
    static constexpr int kHeldAlbums = 50;
    static constexpr int kPageSize = 10;
    static const char16_t* const kByDate;
    static const char16_t* const kByTitle;

    ~PurchasedListForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    void OnFileHeaderReceived(RequestData*) override {}
    void OnFileProgress(long received, long total, const Qel::Base::String& trackId) override;
    void OnFileDownloadCompleted(RequestData* data) override;
    void OnFileAborted(RequestError error, RequestData* data) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    // For tests.
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }
    Qel::Ui::Controls::Popup* GetSortPopup() const { return m_pPopup.get(); }
    Qel::Ui::Controls::ListView* GetPopupList() const { return m_pPopupList; }
    const Qel::Base::String& GetSortKey() const { return m_strSortKey; }
    int GetPage() const { return m_nPage; }
    bool IsLoadingMore() const { return m_nLoadingIndex >= 0; }
    int GetElementCount() const { return static_cast<int>(m_albumElements.size()); }

private:
    void InitializeHeader(Qel::Ui::Controls::Header* header);
    void InitializeFooter(Qel::Ui::Controls::Footer* footer);
    void InitializePopupListby();
    bool CreateListView();
    void HidePopup();
    void ShowFooterItem(int index, bool enable);
    void StartLoadingTimer();
    void StopLoadingTimer();
    void RefreshUserLocker(const Qel::Base::String& sortKey);
    void AddCustomElement(int first, int count);
    void RemoveCustomElement(int first, int end);
    void RemoveAllCustomElement();
    void AlbumDownloadStart(const Qel::Base::String& albumId);
    void AlbumDownloadStop(const Qel::Base::String& albumId);
    void RefreshListItem(const Qel::Base::String& trackId);
    void RefreshListItemOfAlbum(const Qel::Base::String& albumId);
    void OnLockerPage(const RequestData* data);
    void OnSortChosen(int row, Qel::Ui::Controls::ListItemStatus status);
    void RequestCover(int index);
    int HeldAlbums() const;
    void SaveTopRow();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    std::map<Qel::Base::String, std::unique_ptr<AlbumDetailsCustomElement>> m_albumElements;
    std::map<Qel::Base::String, std::unique_ptr<DownloadIconCustomElement>> m_iconElements;
    Qel::Base::String m_strSortKey = Qel::Base::String(kByDate);
    int m_nPage = 1;
    bool m_bLastPage = false;
    int m_nLoadingIndex = -1;
    LoadingTicker m_loadingTicker;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingRenderer;
    std::unique_ptr<Qel::Ui::Controls::Popup> m_pPopup;
    Qel::Ui::Controls::ListView* m_pPopupList = nullptr;
    PopUpListItemProvider m_popupProvider;
};
