#pragma once
// Settings held in memory for the whole run (loaded from and saved to the
// settings registry by the shell).

#include "Qel/Base/String.h"

class InitConst {
public:
    InitConst() = delete;
    static const Qel::Base::String NOTFOUND;   // "-1": a value that is not set
    static const Qel::Base::String NO_NAME;    // string id of the text for a nameless buddy

    static Qel::Base::String MSISDN;
    static Qel::Base::String UID;
    static Qel::Base::String IMEI;
    static Qel::Base::String APP_MODEL;
    static Qel::Base::String IMSI;
    static Qel::Base::String APP_VERSION;
    static Qel::Base::String APP_PLATFORM;
    static Qel::Base::String OS_VERSION;
    static Qel::Base::String PUSHTYPE;
    static Qel::Base::String MYNAME;
    static bool IS_BACKGROUND;
    static Qel::Base::String PUSH_TOKEN;
    static long PUSH_REQUEST_ID;
    static int PUSH_TIMER_PERIOD;
    static long long INBOX_TIME;
    static int LastPushChatNO;
    static Qel::Base::String PUSH_LAUNCH_MESSAGE;
    static int NOTIFICATION;
    static int PUSH_LAUNCHED;
    static int BROADCAST_ROOM_COUNT;
    static Qel::Base::String LAST_GENERATE_RANK_DATE;
};
