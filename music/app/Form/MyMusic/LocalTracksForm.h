#pragma once
// The twin screens that list the music files on the phone 20 at a time:
// the device's audio files (MyDeviceForm, form 54) and the completed
// downloads (DownloadedForm, form 55). The order (title, artist or album)
// is chosen in a "list by" popup; scrolling to the end shows an animated
// loading row and then the next page; tapping a row plays it and opens the
// player. The lists are the music player's; the twins differ only in which
// list and which player operations they use.

#include "Control/LoadingAnimationRenderer.h"
#include "Control/LoadingTicker.h"
#include "Form/Base/BaseForm.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"

// The three rows of the list-by popup, the one of the shown order checked.
class PopUpListViewItemProvider : public Qel::Ui::Controls::IListViewItemProvider {
public:
    explicit PopUpListViewItemProvider(Qel::Ui::Controls::ListView* list) : m_pList(list) {}
    int GetItemCount() override { return 3; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;

private:
    Qel::Ui::Controls::ListView* m_pList;
};

class LocalTracksForm : public BaseForm,
                        public Qel::Ui::IActionEventListener,
                        public Qel::Ui::Controls::IListViewItemProvider,
                        public Qel::Ui::Controls::IListViewItemEventListener,
                        public Qel::Base::Runtime::ITimerEventListener,
                        public Qel::Ui::Controls::IScrollEventListener {
public:
    static constexpr int kPlayerAction = 100;
    static constexpr int kBasketAction = 101;
    static constexpr int kListByAction = 201;
    static constexpr int kCancelAction = 603;
    static constexpr int kLoadingTicks = 15;

    ~LocalTracksForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void ShowFooterListBy(bool enable);
    void UpdateByListByMenuPopUp(bool reload);
    void CreateListByMenu();
    // Reads the next page and shows it.
    void OnUpdateList();

    Qel::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Qel::Ui::Controls::Popup* GetListByPopup() const { return m_pListByPopup; }
    bool IsLoading() const { return m_bLoading; }

protected:
    // What sets the twins apart.
    virtual FormType GetFormType() const = 0;
    virtual const char16_t* TitleKey() const = 0;
    virtual Playlist* GetPlaylist() const = 0;
    virtual bool LoadFirstPage() = 0;
    virtual bool LoadNextPage() = 0;
    virtual bool LoadOrder(const Qel::Base::String& order) = 0;
    virtual bool HasMorePages() const = 0;
    virtual Qel::Base::String GetPlayerOrder() const = 0;
    virtual void PlayAt(int index) = 0;
    virtual void BeforeFirstPage() {}

private:

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ListView* m_pListView = nullptr;
    Qel::Ui::Controls::ListView* m_pPopupListView = nullptr;
    PopUpListViewItemProvider* m_pPopupProvider = nullptr;
    LoadingTicker m_loadingTicker;
    Qel::Ui::Controls::Popup* m_pListByPopup = nullptr;
    Qel::Base::String m_strOrder;
    LoadingAnimationRenderer* m_pLoadingRenderer = nullptr;
    int m_nLoadingTicks = 0;
    bool m_bLoading = false;
};

class MyDeviceForm : public LocalTracksForm {
protected:
    FormType GetFormType() const override { return FORM_MY_DEVICE; }
    const char16_t* TitleKey() const override { return u"STR_MY_DEVICE"; }
    Playlist* GetPlaylist() const override;
    bool LoadFirstPage() override;
    bool LoadNextPage() override;
    bool LoadOrder(const Qel::Base::String& order) override;
    bool HasMorePages() const override;
    Qel::Base::String GetPlayerOrder() const override;
    void PlayAt(int index) override;
};

class DownloadedForm : public LocalTracksForm {
public:
    // Forgets the completed downloads whose file is gone (one a run left
    // under its temporary name is put in place).
    static void UpdateDownloadedTracksInLocal();

protected:
    FormType GetFormType() const override { return FORM_DOWNLOADED; }
    const char16_t* TitleKey() const override { return u"STR_DOWNLOADED"; }
    Playlist* GetPlaylist() const override;
    bool LoadFirstPage() override;
    bool LoadNextPage() override;
    bool LoadOrder(const Qel::Base::String& order) override;
    bool HasMorePages() const override;
    Qel::Base::String GetPlayerOrder() const override;
    void PlayAt(int index) override;
    void BeforeFirstPage() override { UpdateDownloadedTracksInLocal(); }
};
