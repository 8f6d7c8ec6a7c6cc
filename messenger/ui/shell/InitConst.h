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

    // Registration road and start-up chain.
    static Qel::Base::String SELFSMSPN;        // number the self-verification SMS goes to
    static Qel::Base::String ICOUNTRYNUMBER;   // calling code chosen, without "+"
    static Qel::Base::String IPHONENUMBER;     // number typed
    static bool GETADDRESSFLAG;                // the registration lookup succeeded
    static bool GETVERSIONFLAG;                // the version call of the registration chain succeeded
    static Qel::Base::String APP_NEWVERSION;
    static Qel::Base::String ADDRESS_MODE;     // "new" until the first full address upload
    static int MCC;                            // mobile country code of the SIM, 0 without one
    static Qel::Base::String TERM_U;           // enciphered address of the terms
    static Qel::Base::String PRIVACY_U;        // enciphered address of the privacy policy
    static int SYNC_LOADING_CHECK;
};
