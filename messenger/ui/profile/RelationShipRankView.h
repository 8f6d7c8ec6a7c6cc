#pragma once
// The week's relationship ranking, named "RANKING": up to 30 buddies in
// rank order with photo, name, points and movement, and two bars for the
// messages received and sent; the first three rows with a background and a
// medal. Without ranked buddies an illustration says there were no
// interactions. The footer hides buddies from the ranking; a photo opens
// the buddy's profile. Every reload recomputes the ranking.

#include <memory>

#include "CommonPopup.h"
#include "MypageBase.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

namespace Qel { namespace Ui { namespace Controls { class Label; class ListView; } } }

class RelationShipRankView : public MypageBase,
                             public Qel::Ui::Controls::IListViewItemEventListener,
                             public Qel::Ui::Controls::IListViewItemProvider,
                             public CommonPopup {
public:
    static constexpr const char* FORM_NAME = "RANKING";
    static constexpr int ACTION_HIDE = 414, MAX_ROWS = 30;
    static constexpr int ELEMENT_BACKGROUND = 9100, ELEMENT_PHOTO = 9101, ELEMENT_SENT_BAR = 9102,
                         ELEMENT_RECEIVED_BAR = 9103, ELEMENT_MEDAL = 9104, ELEMENT_NAME = 9105, ELEMENT_SENT = 9106,
                         ELEMENT_RECEIVED = 9107, ELEMENT_POINTS_TOP = 9109, ELEMENT_POINTS = 9110;

    RelationShipRankView() = default;
    ~RelationShipRankView() override;
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnCallBack(bool, bool) override {}

    // The bar widths of row index for the counts; each bar (and its count
    // box) keeps at least one pixel on the lowest rows.
    void GetMessagesStickWidth(int index, int sent, int received);
    int GetSentBarWidth() const { return __nSentBar; }
    int GetReceivedBarWidth() const { return __nReceivedBar; }
    bool IsEmptyStateShown() const;
    int GetRowCount() const { return __rows.GetCount(); }

private:
    void NoInteractionImage();
    void DisplayNoInteractionImage(bool show);
    void LayOutEmptyState();
    const Qel::Graphics::Bitmap* Medal(int index);
    const Qel::Graphics::Bitmap* DefaultPhoto(bool top);

    std::unique_ptr<Qel::Graphics::Bitmap> __pDefaultPhoto, __pDefaultPhotoTop, __pMedals[3], __pEmptyImage;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Base::Collection::LinkedList __rows;   // owned RelationshipInfoBeans
    Qel::Ui::OrientationStatus __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Ui::Controls::Label* __pEmptyImageLabel = nullptr;
    Qel::Ui::Controls::Label* __pDivider = nullptr;
    Qel::Ui::Controls::Label* __pEmptyText = nullptr;
    int __rowBuddyNo[MAX_ROWS] = {};
    int __nSentBar = 0, __nReceivedBar = 0;
    bool __bTerminated = false;
};
