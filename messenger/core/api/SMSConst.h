#pragma once
// Process-wide values of the messenger's server API: the server-address
// slots, the session values of the start-up chain, the outside web APIs and
// the constant names of methods, header fields, server families, paths and
// query arguments. Keys and the translation key are configuration values
// with built-in defaults; none of them is ever logged.

#include <mutex>

#include "Qel/Base/String.h"

class SMSConst {
public:
    SMSConst() = delete;
    using String = Qel::Base::String;

    static constexpr int SECRET_KEY_SIZE = 16;
    // The built-in AES-128 key (database, settings, stored URLs) and the
    // CBC vector of the stored URLs: 16 bytes each.
    static unsigned char secretKey[SECRET_KEY_SIZE];
    static unsigned char ivector[SECRET_KEY_SIZE];
    // Replace the key or vector from exactly 32 hexadecimal digits; false
    // (unchanged) for anything else.
    static bool SetSecretKeyHex(const String& hex);
    static bool SetIvectorHex(const String& hex);
    // Replaces the key with 16 raw bytes.
    static void SetSecretKey(const unsigned char (&key)[SECRET_KEY_SIZE]);
    // Back to the configuration's default key and vector.
    static void ResetSecretKey();

    // The one lock of the address slots: held around every read and write of
    // a slot that may race with a server-call thread.
    static std::recursive_mutex& SlotLock();
    // Both lookup slots back to the configuration's enciphered defaults.
    static void ResetLookupSlots();

    // Server-address slots.
    static String GU_URL, GUS_URL;   // enciphered lookup URLs
    static String CU_URL, CUS_URL, CU_URL_PORT, CUS_URL_PORT, CU_URL_REGION, CUS_URL_REGION;
    static String FU_URL, FUS_URL, FU_URL_PORT, FUS_URL_PORT, FU_URL_REGION, FUS_URL_REGION;
    static String MU_URL, MUS_URL, MU_URL_PORT, MUS_URL_PORT, MU_URL_REGION, MUS_URL_REGION;
    static String SU_URL, SUS_URL, SU_URL_PORT, SUS_URL_PORT, SU_URL_REGION, SUS_URL_REGION;
    static String VU_URL, VUS_URL;

    // Session values.
    static String VM_KEY;          // 64 hex digits: AES key, then IV
    static String VM_KEYEXPDATE;
    static String NT_EXPDATE;
    static String VM_DOWNLOADURL;
    static bool VM_UPTODATE;
    static bool VM_CRITICAL;

    // Outside web APIs.
    static String GT_URL;
    static String GT_TRANSLATE_KEY;   // a setting; never logged
    static const String GT_KEY, GT_SOURCE, GT_TARGET, GT_QUERY, BN_TRANSLATEDTEXT;
    static String GM_URL;

    static const String NT_GET, NT_POST, NT_SYNC;
    static const String HTTP_CONTENT_TYPE, HTTP_CONTENT_LENGTH, HTTP_ACCEPT_ENCODING, HTTP_CONTENT_ENCODING,
        HTTP_ZLIB, HTTP_CONTENT_XML, HTTP_CONTENT_JSON, HTTP_CONTENT_TYPE_XML, HTTP_CONTENT_TYPE_IMAGE,
        HTTP_CONTENT_EMPTY;
    static const String UN_ZKR, UN_CONTACT, UN_MESSAGE, UN_FILE, UN_TRANSLATE;

    static const String PN_GETQMRSERVERADDRESS, PN_GETQMRSERVERADDRESS3, PN_REGISTER, PN_DEREGISTER,
        PN_UPADDRESS, PN_ADDBUDDY, PN_GETBUDDY, PN_GETALLBUDDY, PN_GETBUDDYPROFILE, PN_IMAGE,
        PN_GETBLOCKLIST, PN_BLOCKBUDDY, PN_UNBLOCK, PN_UPDATEPROFILE, PN_UPDATEIMAGE, PN_DELETEIMAGE,
        PN_PRIVACY, PN_HIDELIST, PN_INTERACTION, PN_HIDE, PN_UNREADMESSAGELIST, PN_UNREADMESSAGE,
        PN_GETALLUNREADMESSAGES, PN_SETREADMESSAGE, PN_UPLOADFILE, PN_DOWNLOADFILE, PN_SIZE,
        PN_UPLOADRELATIONSHIP, PN_GETVERSION, PN_GETVERSIONINFO;

    static const String AN_UID, AN_IMEI, AN_IMSI, AN_MSISDN, AN_COUNTRYCALLINGCODE, AN_PHONENUMBER, AN_MODEL,
        AN_CLIENTVERSION, AN_PLATFORM, AN_OSVERSION, AN_APPVERSION, AN_VERSION, AN_REGID, AN_PUSHTYPE,
        AN_REGION, AN_NAME, AN_TYPE, AN_MODE, AN_CALL, AN_TIMESTAMP, AN_STARTIDX, AN_COUNT, AN_SESSIONID,
        AN_SIZE, AN_BUDDYID, AN_PRIVACY, AN_VALUE, AN_TIMEZONE, AN_WEEK, AN_FILESIZE, AN_FILEPART,
        AN_FILENAME, AN_CONTENTTYPE, AN_PARAM, AN_RANDOMVALUE;

    static const String XML_TYPE;
    static const String AP_AESMODE;

    // The system tick count in decimal: the "r" argument of most calls.
    static String GetTimeStamp();
};
