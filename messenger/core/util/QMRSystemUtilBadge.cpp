// The footer and home-screen badges of new buddies and unread messages.
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "SingleTone.h"

void QMRSystemUtil::RefreshFooterBadge(const Qel::Base::String&) {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (!app || !app->GetAppFrame() || !app->GetAppFrame()->GetFrame()) return;
    Qel::Ui::Controls::Form* form = app->GetAppFrame()->GetFrame()->GetCurrentForm();
    if (!form) return;
    Qel::Ui::Controls::Footer* footer = form->GetFooter();
    if (!footer || footer->GetStyle() != Qel::Ui::Controls::FOOTER_STYLE_TAB) return;
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    if (!db) return;
    bool changed = false;
    int newBuddies = db->GetNewBuddyCount();
    if (newBuddies >= 0) {
        footer->SetItemNumberedBadgeIcon(0, newBuddies);
        changed = true;
    }
    int unread = db->GetAllUnreadCount();
    if (unread >= 0) {
        footer->SetItemNumberedBadgeIcon(1, unread);
        Qel::App::NotificationManager notifications;
        if (notifications.Construct() == E_SUCCESS) notifications.Notify(unread);
        changed = true;
    }
    if (changed) footer->RequestRedraw(true);
}
