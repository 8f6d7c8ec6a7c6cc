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
String InitConst::SELFSMSPN;
String InitConst::ICOUNTRYNUMBER;
String InitConst::IPHONENUMBER;
bool InitConst::GETADDRESSFLAG = false;
bool InitConst::GETVERSIONFLAG = false;
String InitConst::APP_NEWVERSION;
String InitConst::ADDRESS_MODE("new");
int InitConst::MCC = 0;
// The deployment's terms and privacy addresses, enciphered under the default
// key and vector (settings; the plain values are placeholders).
String InitConst::TERM_U("b695210c7072c4f3fb96e30b696825ebddf153cbddaf46ca11b2dd412d7922a290eb4eb1a74c1bf4ad7c7cb967985c17");
String InitConst::PRIVACY_U("b695210c7072c4f3fb96e30b696825eb06004d3c357fd21b7ac493b3cd03f05683d113b6a4f7f465ea30e45072ee85bf");
int InitConst::SYNC_LOADING_CHECK = 0;
