/*
 * Declares a form that is both the data source and the event receiver of its own grouped list. The
 * list asks for its contents through GetGroupCount, GetItemCount and the create methods, hands
 * items back through the delete methods and reports touches to OnGroupedListViewItemStateChanged.
 * A date chosen in the picker comes back through OnDateChanged, and the popup timer and request
 * results have callbacks of their own. The ranking, the bitmaps and the orientation are members
 * because they have to outlast any single one of these calls.
 */
#pragma once
// The my-page tab, named "MYPAGE": the user's own profile in a grouped
// list (photo, name, status message, messenger number, birthday, privacy)
// and the five buddies of the week's ranking. It opens the picture
// preview, the name and status editors, the birthday picker (the birthday
// is sent from here), the privacy form, a ranked buddy's profile and the
// full ranking.

#include <memory>

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "MypageBase.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class DatePicker; class GroupedListView; class Panel; } } }
class ParloTaskManager;
class RelationRankInfoBean;

class MypageView : public MypageBase,
                   public Qel::Ui::Controls::IGroupedListViewItemProvider,
                   public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                   public Qel::Ui::IDateChangeEventListener,
                   public IParloTaskListener,
                   public CommonPopup {
public:
    static constexpr const char* FORM_NAME = "MYPAGE";
    // The values after ELEMENT_RANK_PHOTO and ELEMENT_RANK_NAME leave two runs of five ids, 2101
    // to 2105 and 2106 to 2110, as many as __pShownRanked has slots. Keep new ids out of these
    // runs.
    static constexpr int ELEMENT_PROFILE = 2000, ELEMENT_PHOTO = 2001, ELEMENT_NAME = 2002, ELEMENT_STATUS = 2003,
                         ELEMENT_TITLE = 2004, ELEMENT_NUMBER = 2005, ELEMENT_NUMBER_ROW = 2006,
                         ELEMENT_BIRTHDAY = 2011, ELEMENT_BIRTHDAY_BG = 2012, ELEMENT_PRIVACY_BG = 2016,
                         ELEMENT_NAME_BG = 2017, ELEMENT_STATUS_BG = 2018, ELEMENT_ROW = 2021, ELEMENT_RANK_PHOTO = 2101,
                         ELEMENT_RANK_NAME = 2106, ELEMENT_RANK_ROW = 2111, ELEMENT_RANK_LINK = 2112,
                         ELEMENT_NO_RANK = 2113;
    static constexpr int MESSAGE_MS = 1500;

    MypageView();
    ~MypageView() override;
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    // The count is fixed, so the group argument of the item methods is 0 or 1.
    int GetGroupCount() override { return 2; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteGroupItem(int group, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    bool DeleteItem(int group, int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    // Context items and sweeps have no effect on this list, so both handlers are empty.
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnDateChanged(const Qel::Ui::Control& source, int year, int month, int day) override;
    // Closing the picker without a choice changes nothing; a new date arrives through
    // OnDateChanged.
    void OnDateChangeCanceled(const Qel::Ui::Control&) override {}

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool failed, bool imageUploaded) override;
    void OnUnwaitedEnd() override;
    // Restarts the animation timer that OnBackgroundTask stops; neither argument is used.
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    // The display pattern of the phone's "DateFormat" setting.
    static Qel::Base::String GetDateTimeStringFormat();
    // The form keeps ownership, so callers must not delete the result. It can be null, because the
    // member starts out null.
    Qel::Ui::Controls::DatePicker* GetDatePicker() const { return __pDatePicker; }
    Qel::Ui::Controls::GroupedListView* GetList() const { return __pList; }

private:
    void ReloadList();
    void OpenBirthdayPicker();
    Qel::Ui::Controls::ListItemBase* CreateProfileItem(int index, int width);
    Qel::Ui::Controls::ListItemBase* CreateRankRow(int width);
    Qel::Ui::Controls::ListItemBase* CreateTitleRow(int elementId, const char* key, int width);
    const Qel::Graphics::Bitmap* Background(int kind);
    const Qel::Graphics::Bitmap* DefaultThumbnail();
    bool Landscape() const;

    Qel::Ui::Controls::DatePicker* __pDatePicker = nullptr;   // owned
    Qel::Ui::Controls::Panel* __pPanel = nullptr;
    Qel::Ui::Controls::GroupedListView* __pList = nullptr;
    Qel::Base::Collection::LinkedList __topBuddies;            // owned RelationRankInfoBeans
    // These plain pointers own nothing, since the beans belong to __topBuddies. Whoever empties
    // that list has to reset them as well, or they dangle. A slot without a buddy is null.
    RelationRankInfoBean* __pShownRanked[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Deleted together with the form, so a plain pointer taken from it must not be kept any longer
    // than that.
    std::unique_ptr<Qel::Graphics::Bitmap> __pDefaultThumbnail;
    // Per orientation: top 48, top 84, bottom 48 outlined, bottom 84 outlined.
    std::unique_ptr<Qel::Graphics::Bitmap> __pBackgrounds[2][4];
    // Portrait is assumed until another status is stored.
    Qel::Ui::OrientationStatus __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    bool __bSkipOrientation = true;
    Qel::Base::String __savedBirthday, __savedBirthdayTick;
    ParloTaskManager* __pTaskManager = nullptr;
    bool __bTerminated = false;
};
