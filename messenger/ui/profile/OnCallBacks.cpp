/*
 * Records the end of a sync in the shared settings, then ties the object's lifetime to its message
 * timer.
 */
#include "OnCallBacks.h"

#include "InitConst.h"
#include "QMRSystemUtil.h"

void OnCallBacks::OnSyncEnd(bool failed) {
    InitConst::SYNC_LASTTIME = QMRSystemUtil::GetNativeDateTimeFommat(QMRSystemUtil::GetCurrentTime(), true);
    InitConst::SYNC_LOADING_CHECK = 0;
    __bSelfOwned = true;
    MessagePopupView_Start(failed,
                           QMRSystemUtil::GetStringTableStr(
                               Qel::Base::String(failed ? "IDS_SETTINGS_SYNCFAIL" : "IDS_SETTINGS_SYNCFINISHED")),
                           MESSAGE_MS);
}

void OnCallBacks::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MessagePopupView_Stop(true);
    // This has to stay the last statement, since no member may be touched once the object is gone.
    if (__bSelfOwned) delete this;
}
