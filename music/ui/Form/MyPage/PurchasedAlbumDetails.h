#pragma once
// A bought album's tracks (form 62), each row with its download state and
// one button that starts, leaves the queue or stops the track's download;
// the downloads themselves run in the file downloader, whose reports this
// screen shows. Built at once from the locker pages the purchased list
// holds; a tap on a track does not play it. Main thread.

#include <memory>
#include <vector>

#include "Form/Base/BaseForm.h"
#include "Form/MyPage/PurchasedElements.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ListView.h"
#include "download/FileDownloader.h"

class PurchasedAlbumDetails : public BaseForm,
                              public Qel::Ui::IActionEventListener,
                              public IFileDownloaderEventListener,
                              public Qel::Ui::Controls::IListViewItemEventListener,
                              public Qel::Ui::Controls::IListViewItemProvider {
public:
    enum : int { kPlayerAction = 100 };
    enum : int { kTrackElement = 200, kIconElement = 201, kTitleElement = 202, kSecondElement = 203 };
    enum : int { kErrorPopup = 0 };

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

    void OnFileHeaderReceived(RequestData* data) override;
    void OnFileProgress(long received, long total, const Qel::Base::String& trackId) override;
    void OnFileDownloadCompleted(RequestData* data) override;
    void OnFileAborted(RequestError error, RequestData* data) override;

    int GetItemCount() override { return static_cast<int>(m_trackElements.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // The second line of a track's row.
    static Qel::Base::String SecondLine(const PurchasedTrackInfo& track);
    // For tests.
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

private:
    bool CreateListView();
    void SetTrackDataToList(const Qel::Base::String& albumId);
    void CreateCustomElement(const Qel::Base::String& albumId);
    bool MP3DownloadStart(const Qel::Base::String& trackId);
    void RefreshTrack(const Qel::Base::String& trackId);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    std::vector<std::unique_ptr<TrackDetailsCustomElement>> m_trackElements;
    std::vector<std::unique_ptr<DownloadTrackIconCustomElement>> m_iconElements;
};
