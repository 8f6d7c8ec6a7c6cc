/*
 * Joins a settings form, the provider and listener roles of its list, and the task manager's
 * callbacks in one class, so the list and the manager both call back into the same object. The
 * controls and the manager pointer stay null until OnInitializing has run, which is why the
 * methods using them test for null.
 */
#pragma once
// Invites friends: two entries open the phone's e-mail or multimedia
// composer with the invitation and an empty recipient list; nothing is
// sent by the messenger itself.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Ui { namespace Controls { class GroupedListView; class Label; } } }

class SettingTellFriends : public SettingBase,
                           public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                           public Qel::Ui::Controls::IGroupedListViewItemProvider,
                           public IParloTaskListener,
                           public CommonPopup {
public:
    static const char* const SUBJECT;
    // The download page named in the invitation: a deployment setting.
    static Qel::Base::String DOWNLOAD_URL;

    ~SettingTellFriends() override;
    // Has to be called before OnInitializing to affect the first layout, because Place runs there.
    // Without it the form is laid out as portrait until the first orientation change.
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int groupIndex, int itemIndex, int,
                                           Qel::Ui::Controls::ListItemStatus) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override { return 1; }
    // Both entries are fixed; a further one needs a text in the row table and a branch in the
    // state-changed handler as well.
    int GetItemCount(int) override { return 2; }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int, int itemWidth) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;

    void OnCallBack(bool, bool) override {}
    // The animation timer rests while the application is in the background and resumes here.
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    static Qel::Base::String InvitationText();
    void AppControlSendEmail();
    void AppControlSendMessage();

private:
    void Place();
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    // Created in OnInitializing and handed to the form with AddControl; the destructor does not
    // delete it.
    Qel::Ui::Controls::GroupedListView* __pList = nullptr;
    Qel::Ui::Controls::Label* __pLabel = nullptr;
    // The manager this form registered with, kept so that the destructor can tell whether the
    // singleton still holds the same one.
    class ParloTaskManager* __pTaskManager = nullptr;
};
