#include "SMSConst.h"

#include <cstring>
#include <string>

#include "Qel/System/SystemTime.h"

using Qel::Base::String;

namespace {
// The configuration's defaults, as 32 hexadecimal digits each.
constexpr const char* kDefaultSecretKeyHex = "e57a0c93d1b64f28a9c03e7d15b86f42";
constexpr const char* kDefaultIvectorHex = "2b7f05d9c63ea148f0d2b97c5e13a864";
// The deployment's lookup URLs, enciphered under the default key and vector.
constexpr const char* kDefaultLookupUrl = "3471ea0a674453e5cb53643078f6da6f37393f28db5f009fa0e7b090c99fde41";
constexpr const char* kDefaultLookupUrlSecond = "3347e92d580fadfe89037d60b60326e7cc8561dbfe265853582a7f3c9336870d";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseKey(const std::string& hex, unsigned char* out) {
    if (hex.size() != 2 * SMSConst::SECRET_KEY_SIZE) return false;
    unsigned char bytes[SMSConst::SECRET_KEY_SIZE];
    for (int i = 0; i < SMSConst::SECRET_KEY_SIZE; ++i) {
        int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
}

struct DefaultKey {
    DefaultKey() { SMSConst::ResetSecretKey(); }
};
}  // namespace

unsigned char SMSConst::secretKey[SMSConst::SECRET_KEY_SIZE];
unsigned char SMSConst::ivector[SMSConst::SECRET_KEY_SIZE];
static DefaultKey defaultKey;

bool SMSConst::SetSecretKeyHex(const String& hex) { return ParseKey(hex.ToUtf8(), secretKey); }

bool SMSConst::SetIvectorHex(const String& hex) { return ParseKey(hex.ToUtf8(), ivector); }

void SMSConst::SetSecretKey(const unsigned char (&key)[SECRET_KEY_SIZE]) { std::memcpy(secretKey, key, SECRET_KEY_SIZE); }

void SMSConst::ResetSecretKey() {
    ParseKey(kDefaultSecretKeyHex, secretKey);
    ParseKey(kDefaultIvectorHex, ivector);
}

std::recursive_mutex& SMSConst::SlotLock() {
    static std::recursive_mutex lock;
    return lock;
}

void SMSConst::ResetLookupSlots() {
    std::lock_guard<std::recursive_mutex> hold(SlotLock());
    GU_URL = String(kDefaultLookupUrl);
    GUS_URL = String(kDefaultLookupUrlSecond);
}

String SMSConst::GetTimeStamp() {
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    return String(std::to_string(ticks).c_str());
}

String SMSConst::GU_URL(kDefaultLookupUrl), SMSConst::GUS_URL(kDefaultLookupUrlSecond);
String SMSConst::CU_URL, SMSConst::CUS_URL, SMSConst::CU_URL_PORT, SMSConst::CUS_URL_PORT, SMSConst::CU_URL_REGION,
    SMSConst::CUS_URL_REGION;
String SMSConst::FU_URL, SMSConst::FUS_URL, SMSConst::FU_URL_PORT, SMSConst::FUS_URL_PORT, SMSConst::FU_URL_REGION,
    SMSConst::FUS_URL_REGION;
String SMSConst::MU_URL, SMSConst::MUS_URL, SMSConst::MU_URL_PORT, SMSConst::MUS_URL_PORT, SMSConst::MU_URL_REGION,
    SMSConst::MUS_URL_REGION;
String SMSConst::SU_URL, SMSConst::SUS_URL, SMSConst::SU_URL_PORT, SMSConst::SUS_URL_PORT, SMSConst::SU_URL_REGION,
    SMSConst::SUS_URL_REGION;
String SMSConst::VU_URL, SMSConst::VUS_URL;

String SMSConst::VM_KEY, SMSConst::VM_KEYEXPDATE, SMSConst::NT_EXPDATE, SMSConst::VM_DOWNLOADURL;
bool SMSConst::VM_UPTODATE = false;
bool SMSConst::VM_CRITICAL = false;

String SMSConst::GT_URL("https://translate.parlo.example/language/translate/v2");
String SMSConst::GT_TRANSLATE_KEY("Wp4Tg8Rk2Mv6Ys0Qd3Lh7Nc1Xb5Fj9Kz_Ue2Hoy");
const String SMSConst::GT_KEY("key"), SMSConst::GT_SOURCE("source"), SMSConst::GT_TARGET("target"),
    SMSConst::GT_QUERY("q"), SMSConst::BN_TRANSLATEDTEXT("translatedText");
String SMSConst::GM_URL("http://maps.parlo.example/maps/api/staticmap");

const String SMSConst::NT_GET("GET"), SMSConst::NT_POST("POST"), SMSConst::NT_SYNC("SYNC");
const String SMSConst::HTTP_CONTENT_TYPE("Content-Type"), SMSConst::HTTP_CONTENT_LENGTH("Content-Length"),
    SMSConst::HTTP_ACCEPT_ENCODING("Accept-Encoding"), SMSConst::HTTP_CONTENT_ENCODING("Content-Encoding"),
    SMSConst::HTTP_ZLIB("deflate"), SMSConst::HTTP_CONTENT_XML("xml"), SMSConst::HTTP_CONTENT_JSON("json"),
    SMSConst::HTTP_CONTENT_TYPE_XML("text/xml;charset=utf-8"), SMSConst::HTTP_CONTENT_TYPE_IMAGE("image/jpeg"),
    SMSConst::HTTP_CONTENT_EMPTY("empty");
const String SMSConst::UN_ZKR("ZKR"), SMSConst::UN_CONTACT("CONTACT"), SMSConst::UN_MESSAGE("MESSAGE"),
    SMSConst::UN_FILE("FILE"), SMSConst::UN_TRANSLATE("TRANSLATE");

const String SMSConst::PN_GETQMRSERVERADDRESS("/prov"), SMSConst::PN_GETQMRSERVERADDRESS3("/prov3"),
    SMSConst::PN_REGISTER("/reg"), SMSConst::PN_DEREGISTER("/dereg"), SMSConst::PN_UPADDRESS("/address"),
    SMSConst::PN_ADDBUDDY("/v2/buddy"), SMSConst::PN_GETBUDDY("/buddyidx"), SMSConst::PN_GETALLBUDDY("/v2/buddies"),
    SMSConst::PN_GETBUDDYPROFILE("/buddy"), SMSConst::PN_IMAGE("/image"), SMSConst::PN_GETBLOCKLIST("/blockbuddy"),
    SMSConst::PN_BLOCKBUDDY("/block"), SMSConst::PN_UNBLOCK("/unblock"), SMSConst::PN_UPDATEPROFILE("/profile"),
    SMSConst::PN_UPDATEIMAGE("/profileimage"), SMSConst::PN_DELETEIMAGE("/delprofileimage"),
    SMSConst::PN_PRIVACY("/privacy"), SMSConst::PN_HIDELIST("/interaction/hidelist"),
    SMSConst::PN_INTERACTION("/interaction"), SMSConst::PN_HIDE("/interaction/hide"),
    SMSConst::PN_UNREADMESSAGELIST("/inboxidx"), SMSConst::PN_UNREADMESSAGE("/inbox"),
    SMSConst::PN_GETALLUNREADMESSAGES("/inboxes"), SMSConst::PN_SETREADMESSAGE("/inbox"),
    SMSConst::PN_UPLOADFILE("/file"), SMSConst::PN_DOWNLOADFILE("/file"), SMSConst::PN_SIZE("/size"),
    SMSConst::PN_UPLOADRELATIONSHIP("/relation"), SMSConst::PN_GETVERSION("/version"),
    SMSConst::PN_GETVERSIONINFO("/v2/version");

const String SMSConst::AN_UID("uid"), SMSConst::AN_IMEI("imei"), SMSConst::AN_IMSI("imsi"),
    SMSConst::AN_MSISDN("msisdn"), SMSConst::AN_COUNTRYCALLINGCODE("countrycallingcode"),
    SMSConst::AN_PHONENUMBER("phonenumber"), SMSConst::AN_MODEL("model"), SMSConst::AN_CLIENTVERSION("clientversion"),
    SMSConst::AN_PLATFORM("platform"), SMSConst::AN_OSVERSION("osversion"), SMSConst::AN_APPVERSION("appversion"),
    SMSConst::AN_VERSION("version"), SMSConst::AN_REGID("regid"), SMSConst::AN_PUSHTYPE("pushtype"),
    SMSConst::AN_REGION("region"), SMSConst::AN_NAME("name"), SMSConst::AN_TYPE("type"), SMSConst::AN_MODE("mode"),
    SMSConst::AN_CALL("call"), SMSConst::AN_TIMESTAMP("timestamp"), SMSConst::AN_STARTIDX("startidx"),
    SMSConst::AN_COUNT("count"), SMSConst::AN_SESSIONID("sessionid"), SMSConst::AN_SIZE("size"),
    SMSConst::AN_BUDDYID("buddyid"), SMSConst::AN_PRIVACY("privacy"), SMSConst::AN_VALUE("value"),
    SMSConst::AN_TIMEZONE("timezone"), SMSConst::AN_WEEK("week"), SMSConst::AN_FILESIZE("filesize"),
    SMSConst::AN_FILEPART("filepart"), SMSConst::AN_FILENAME("filename"), SMSConst::AN_CONTENTTYPE("contenttype"),
    SMSConst::AN_PARAM("param"), SMSConst::AN_RANDOMVALUE("r");

const String SMSConst::XML_TYPE("ELEMENT");
const String SMSConst::AP_AESMODE("CBC/128/NOPADDING");
