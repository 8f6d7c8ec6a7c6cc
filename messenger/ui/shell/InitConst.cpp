#include "InitConst.h"

using Qel::Base::String;

const String InitConst::NOTFOUND("-1");
const String InitConst::NO_NAME("IDS_COMMON_UNKNOWN");

String InitConst::MSISDN;
String InitConst::UID("-1");
String InitConst::IMEI;
String InitConst::APP_MODEL;
String InitConst::IMSI;
String InitConst::APP_VERSION;
String InitConst::APP_PLATFORM;
String InitConst::OS_VERSION;
String InitConst::PUSHTYPE;
String InitConst::MYNAME;
bool InitConst::IS_BACKGROUND = false;
String InitConst::PUSH_TOKEN("-1");
long InitConst::PUSH_REQUEST_ID = 0;
int InitConst::PUSH_TIMER_PERIOD = 60000;
long long InitConst::INBOX_TIME = 0;
int InitConst::LastPushChatNO = 0;
String InitConst::PUSH_LAUNCH_MESSAGE;
int InitConst::NOTIFICATION = 1;
int InitConst::PUSH_LAUNCHED = 0;
int InitConst::BROADCAST_ROOM_COUNT = 0;
String InitConst::LAST_GENERATE_RANK_DATE("-1");
