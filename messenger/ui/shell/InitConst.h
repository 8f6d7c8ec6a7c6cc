#pragma once
// The messenger's process-wide values: settings, identity and launch state,
// read and written directly by every part of the application. The settings
// registry loads them at start-up and writes them back (InitialAppParent).

#include "Qel/Base/String.h"

class InitConst {
public:
    InitConst() = delete;
    using String = Qel::Base::String;
    static const String NOTFOUND;   // "-1": a value that is not set
    static const String NO_NAME;    // string id of the text for a nameless buddy
    static const String PARLO_VERSION;

    // Display.
    static int CHANGE_SKIN;          // 0: a picture of the user's, else a built-in skin number
    static int CHANGE_SKIN_FLAG;
    static String CHANGE_SKINPATH, CHANGE_SKINPATH_LAND, CHANGE_SKINPATH_USER, CHANGE_SKINPATH_USER_LAND;
    static int BUBBLESTYLE;
    static int FONTSIZE;

    // Synchronisation.
    static int INTERVAL;
    static String INTERVAL_TEXT;
    static int SYNC_LOADING_CHECK;
    static String SYNC_LASTTIME;

    // My page.
    static String MYNAME, MYIMAGE, MYSTATUS_MESSAGE, MYNORWEND_ACCOUNT, MYEMAIL, MYMOBILE;
    static String MYBIRTHDAY, MYBIRTHDAY_PROFILE, MYBIRTHDAY_TICK;
    static int MYBIRTHDAY_SETTING;   // 0 open to all, 1 month and day, 2 not open
    static String MYBIRTHDAY_SETTING_TEXT;
    static int SHOW_PHONENUMBER;     // 0 on, 1 off
    static String SHOW_PHONENUMBER_TEXT;

    // Identity.
    static String IMEI, UID, IMSI, MSISDN, APP_MODEL;
    static String APP_VERSION, APP_PLATFORM, OS_VERSION, APP_NEWVERSION, LANGUAGE, NAME;

    // Buddies.
    static int LIST_BY;
    static String ADDRESS_MODE;      // "new" until the first full address upload
    static int ADDRESS_MISSED;       // 1: that upload got no answer; asked again once the server answers
    static String SAVED_OPENCLOSE, BUDDY_TIMESTAMP, CONNECT_TIME, CONTACT_LASTREVISION;

    // Push and launch.
    static String PUSHTYPE;
    static String PUSH_TOKEN;
    static long PUSH_REQUEST_ID;
    static int PUSH_TIMER_PERIOD;
    static int PUSH_COUNT;
    static bool IS_INSTEAD_OF_PUSH;
    static int NOTIFICATION;
    static int PUSH_LAUNCHED;        // 0 ordinary, 1 push message, 2 another application naming a buddy
    static String PUSH_LAUNCH_MESSAGE;
    static int LastPushChatNO;
    static long long INBOX_TIME;

    // Application state.
    static int CURRENT_TAB;          // 0 buddies, 1 chats, 2 my page
    static bool IS_BACKGROUND;
    static int NETWORKPROFILE;       // 1 when the messenger's data account exists
    static int BROADCAST_ROOM_COUNT;
    static String LAST_GENERATE_RANK_DATE;

    // Registration road and start-up chain.
    static String SELFSMSPN;         // number the self-verification SMS goes to
    static String ICOUNTRYNUMBER;    // calling code chosen, without "+"
    static String IPHONENUMBER;      // number typed
    static bool GETADDRESSFLAG;      // the registration lookup succeeded
    static bool GETVERSIONFLAG;      // the version call of the registration chain succeeded
    static bool GETVERSIONCANCEL;
    static int MCC;                  // mobile country code of the SIM, 0 without one
    // Enciphered addresses of the terms, the privacy policy and the help page.
    static String TERM_U, PRIVACY_U, FAQ_U;
};
