#pragma once
// The details of the track the player has current (form 34), opened from
// the player screen: a band with the track's picture, title and artist over
// eight label-and-value rows (title, artist, album, duration, genre, track
// number, bit rate, recording date) read from the entry and from the
// file's own tags. A streamed track without a held picture asks for it
// once. Rows do nothing when tapped. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"

class TrackInfoForm : public BaseForm,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IListViewItemProvider,
                      public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kRowCount = 8;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}

    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return kRowCount; }
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                    Qel::Ui::Controls::ListItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // Hours, minutes within the hour and seconds, two digits each.
    static String GetStringBySeconds(int seconds);
    // The label and value of a row; false when the entry or its tags are missing.
    static bool RowTexts(int row, String& label, String& value);

    // For tests.
    Qel::Graphics::Bitmap* GetTrackPicture() const { return m_pTrackBitmap; }
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }

private:
    bool CreateHeaderAndFooter();
    bool CreateListView();

    Qel::Ui::Controls::ListView* m_pList = nullptr;
    Qel::Graphics::Bitmap* m_pBandBitmap = nullptr;
    Qel::Graphics::Bitmap* m_pTrackBitmap = nullptr;
    // The band's picture and the track's, drawn under the band's texts.
    Qel::Ui::Controls::Label* m_pBandLabel = nullptr;
    Qel::Ui::Controls::Label* m_pPictureLabel = nullptr;
};
