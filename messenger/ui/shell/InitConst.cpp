#include "InitConst.h"

using Qel::Base::String;

const String InitConst::NOTFOUND("-1");
const String InitConst::NO_NAME("IDS_COMMON_UNKNOWN");
const String InitConst::PARLO_VERSION("0.25.2a ");

int InitConst::CHANGE_SKIN = 1;
int InitConst::CHANGE_SKIN_FLAG = 0;
String InitConst::CHANGE_SKINPATH("common/Parlo_message_bg_01.png");
String InitConst::CHANGE_SKINPATH_LAND("common/Parlo_message_bg_01_h.png");
String InitConst::CHANGE_SKINPATH_USER("common/Parlo_message_bg_01.png");
String InitConst::CHANGE_SKINPATH_USER_LAND("common/Parlo_message_bg_01_h.png");
int InitConst::BUBBLESTYLE = 0;
int InitConst::FONTSIZE = 2;

int InitConst::INTERVAL = 0;
String InitConst::INTERVAL_TEXT;
int InitConst::SYNC_LOADING_CHECK = 0;
String InitConst::SYNC_LASTTIME;

String InitConst::MYNAME, InitConst::MYIMAGE("/setting/parlo_message_photo_id.png"), InitConst::MYSTATUS_MESSAGE,
    InitConst::MYNORWEND_ACCOUNT, InitConst::MYEMAIL, InitConst::MYMOBILE;
String InitConst::MYBIRTHDAY, InitConst::MYBIRTHDAY_PROFILE, InitConst::MYBIRTHDAY_TICK;
int InitConst::MYBIRTHDAY_SETTING = 0;
String InitConst::MYBIRTHDAY_SETTING_TEXT;
int InitConst::SHOW_PHONENUMBER = 0;
String InitConst::SHOW_PHONENUMBER_TEXT;

// Placeholders until the registry or the device gives the real values.
String InitConst::IMEI, InitConst::UID("-1"), InitConst::IMSI("000000000000000"), InitConst::MSISDN,
    InitConst::APP_MODEL("VK-T6140");
String InitConst::APP_VERSION, InitConst::APP_PLATFORM("lumora"), InitConst::OS_VERSION("2.0"),
    InitConst::APP_NEWVERSION, InitConst::LANGUAGE, InitConst::NAME;

int InitConst::LIST_BY = 1;
String InitConst::ADDRESS_MODE("new");
int InitConst::ADDRESS_MISSED = 0;
String InitConst::SAVED_OPENCLOSE("#"), InitConst::BUDDY_TIMESTAMP("0"), InitConst::CONNECT_TIME("0"),
    InitConst::CONTACT_LASTREVISION("01/01/1900 12:00:00");

String InitConst::PUSHTYPE("VPX_LUMORA");
String InitConst::PUSH_TOKEN("-1");
long InitConst::PUSH_REQUEST_ID = 0;
int InitConst::PUSH_TIMER_PERIOD = 60000;
int InitConst::PUSH_COUNT = 0;
bool InitConst::IS_INSTEAD_OF_PUSH = true;
int InitConst::NOTIFICATION = 1;
int InitConst::PUSH_LAUNCHED = 0;
String InitConst::PUSH_LAUNCH_MESSAGE;
int InitConst::LastPushChatNO = 0;
long long InitConst::INBOX_TIME = 0;

int InitConst::CURRENT_TAB = 0;
bool InitConst::IS_BACKGROUND = false;
int InitConst::NETWORKPROFILE = 0;
int InitConst::BROADCAST_ROOM_COUNT = 0;
String InitConst::LAST_GENERATE_RANK_DATE("-1");

String InitConst::SELFSMSPN;
String InitConst::ICOUNTRYNUMBER;
String InitConst::IPHONENUMBER;
bool InitConst::GETADDRESSFLAG = false;
bool InitConst::GETVERSIONFLAG = false;
bool InitConst::GETVERSIONCANCEL = false;
int InitConst::MCC = 0;
// The deployment's terms, privacy and help addresses, enciphered under the
// default key and vector (settings; the plain values are placeholders).
String InitConst::TERM_U("b695210c7072c4f3fb96e30b696825ebddf153cbddaf46ca11b2dd412d7922a290eb4eb1a74c1bf4ad7c7cb967985c17");
String InitConst::PRIVACY_U("b695210c7072c4f3fb96e30b696825eb06004d3c357fd21b7ac493b3cd03f05683d113b6a4f7f465ea30e45072ee85bf");
String InitConst::FAQ_U("3ba4dd482df8d08c457b211fb79a888a6e0127ce8605c9c79a0b0e7c473332e60fe675b596075012a2d36a4eb78e6627");
