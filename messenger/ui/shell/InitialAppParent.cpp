#include "InitialAppParent.h"

#include <memory>
#include <string>
#include <variant>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"
#include "SMSConst.h"
#include "StoreKey.h"

using Qel::Base::String;

const char* const InitialAppParent::FILE_PATH = "/Home/SettingRegistryFile.ini";
const char* const InitialAppParent::UNREADABLE_PATH = "/Home/SettingRegistryFile.ini.unreadable";
const char* const InitialAppParent::REKEY_PATH = "/Home/SettingRegistryFile.ini.rekey";
const char* const InitialAppParent::SECTIONS[10] = {"Display_Setting", "Backup_Sync_Setting", "Mypage",
                                                     "AppInformation",  "Buddy_Setting",       "NetworkInfo",
                                                     "Push",            "Notification",        "Relationship",
                                                     "Chat_Setting"};
const int InitialAppParent::CHOICES[15] = {1, 0, 1, 0, 2, 1, 0, 0, 1, 2, 0, 1, 2, 1, 0};

namespace {

const char* const kSkin = "/common/Parlo_message_bg_01.png";
const char* const kSkinLand = "/common/Parlo_message_bg_01_h.png";

// How an entry's default is found when the file lacks it.
enum class Missing { Fixed, InMemory, SyncTwoText };

struct Entry {
    const char* section;
    const char* key;
    std::variant<String*, int*, long*> value;
    Missing missing;
    const char* fixed;          // Fixed string default, or the integer's default as text
    const char* reset;          // nullptr: not reset
};

std::vector<Entry> Entries() {
    using IC = InitConst;
    using SC = SMSConst;
    const Missing F = Missing::Fixed, M = Missing::InMemory;
    return {
        {"Display_Setting", "Change_Skin", &IC::CHANGE_SKIN, F, "1", "1"},
        {"Display_Setting", "Change_Skin_Flag", &IC::CHANGE_SKIN_FLAG, F, "0", "0"},
        {"Display_Setting", "Change_SkinPath", &IC::CHANGE_SKINPATH, F, kSkin, kSkin},
        {"Display_Setting", "Change_SkinPath_Land", &IC::CHANGE_SKINPATH_LAND, F, kSkinLand, kSkinLand},
        {"Display_Setting", "Change_SkinPath_User", &IC::CHANGE_SKINPATH_USER, F, kSkin, kSkin},
        {"Display_Setting", "Change_SkinPath_User_Land", &IC::CHANGE_SKINPATH_USER_LAND, F, kSkinLand, kSkinLand},
        {"Display_Setting", "Bubble_Style", &IC::BUBBLESTYLE, F, "0", "0"},
        {"Display_Setting", "Font_Size", &IC::FONTSIZE, F, "2", "2"},
        {"Backup_Sync_Setting", "Sync_Interval", &IC::INTERVAL, F, "1", "1"},
        {"Backup_Sync_Setting", "Sync_Interval_Text", &IC::INTERVAL_TEXT, Missing::SyncTwoText, nullptr, ""},
        {"Backup_Sync_Setting", "Connect_another_IM", &IC::SYNC_LOADING_CHECK, F, "0", "0"},
        {"Backup_Sync_Setting", "Sync_LastSyncTime", &IC::SYNC_LASTTIME, F, "0", ""},
        {"Mypage", "Mypage_Name", &IC::MYNAME, F, "IDS_COMMON_NAME", "IDS_COMMON_NAME"},
        {"Mypage", "Mypage_Nameimage", &IC::MYIMAGE, F, "/setting/parlo_message_photo_id.png",
         "/setting/parlo_message_photo_id.png"},
        {"Mypage", "Mypage_Status_Message", &IC::MYSTATUS_MESSAGE, F, "-1", "-1"},
        {"Mypage", "Mypage_Norwend_Account", &IC::MYNORWEND_ACCOUNT, F, "0", ""},
        {"Mypage", "Mypage_Email", &IC::MYEMAIL, F, "0", ""},
        {"Mypage", "Mypage_Mobile", &IC::MYMOBILE, F, "0", ""},
        {"Mypage", "Mypage_Birthday", &IC::MYBIRTHDAY, F, "0000-12-31", "0000-12-31"},
        {"Mypage", "Mypage_Birthday_Profile", &IC::MYBIRTHDAY_PROFILE, F, "0000-12-31", "0000-12-31"},
        {"Mypage", "Mypage_Birthday_Tick", &IC::MYBIRTHDAY_TICK, F, "0", "0"},
        {"Mypage", "Mypage_Birthday_Setting", &IC::MYBIRTHDAY_SETTING, F, "2", "2"},
        {"Mypage", "Mypage_Birthday_Setting_TEXT", &IC::MYBIRTHDAY_SETTING_TEXT, F, "IDS_SETTINGS_BIRTHDAY_NOTOPEN",
         "IDS_SETTINGS_BIRTHDAY_NOTOPEN"},
        // The reset keeps the pair in step: 1 goes with "IDS_COMMON_OFF".
        {"Mypage", "Show_PhoneNumner", &IC::SHOW_PHONENUMBER, F, "1", "1"},
        {"Mypage", "Show_PhoneNumner_TEXT", &IC::SHOW_PHONENUMBER_TEXT, F, "IDS_COMMON_OFF", "IDS_COMMON_OFF"},
        {"AppInformation", "AppInformation_IMEI", &IC::IMEI, F, "-1", nullptr},
        {"AppInformation", "AppInformation_UID", &IC::UID, F, "-1", "-1"},
        {"AppInformation", "AppInformation_IMSI", &IC::IMSI, M, nullptr, nullptr},
        {"AppInformation", "AppInformation_MSISDN", &IC::MSISDN, F, "-1", nullptr},
        {"AppInformation", "AppInformation_MODEL", &IC::APP_MODEL, M, nullptr, nullptr},
        {"AppInformation", "AppInformation_KEY", &SC::VM_KEY, F, "-1", nullptr},
        {"AppInformation", "AppInformation_KEYEXPDATE", &SC::VM_KEYEXPDATE, F, "-1", nullptr},
        {"Buddy_Setting", "List_By", &IC::LIST_BY, F, "1", "1"},
        {"Buddy_Setting", "Address_mode", &IC::ADDRESS_MODE, F, "new", "new"},
        {"Buddy_Setting", "Address_missed", &IC::ADDRESS_MISSED, F, "0", "0"},
        {"Buddy_Setting", "SavedOpenClose", &IC::SAVED_OPENCLOSE, M, nullptr, "#"},
        {"Buddy_Setting", "Buddy_timestamp", &IC::BUDDY_TIMESTAMP, F, "0", "0"},
        {"Buddy_Setting", "Connect_time", &IC::CONNECT_TIME, F, "0", "0"},
        {"Buddy_Setting", "Contact_LastRevision", &IC::CONTACT_LASTREVISION, M, nullptr, "01/01/1900 12:00:00"},
        {"NetworkInfo", "NT_CONTACT", &SC::CU_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGE", &SC::MU_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILE", &SC::FU_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_CONTACT_PORT", &SC::CU_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGE_PORT", &SC::MU_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILE_PORT", &SC::FU_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_CONTACTS", &SC::CUS_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGES", &SC::MUS_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILES", &SC::FUS_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_CONTACTS_PORT", &SC::CUS_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGES_PORT", &SC::MUS_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILES_PORT", &SC::FUS_URL_PORT, F, "-1", nullptr},
        {"NetworkInfo", "NT_EXPDATE", &SC::NT_EXPDATE, F, "-1", nullptr},
        {"NetworkInfo", "NT_CONTACT_REGION", &SC::CU_URL_REGION, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGE_REGIONT", &SC::MU_URL_REGION, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILE_REGION", &SC::FU_URL_REGION, F, "-1", nullptr},
        {"NetworkInfo", "NT_CONTACTS_REGION", &SC::CUS_URL_REGION, F, "-1", nullptr},
        {"NetworkInfo", "NT_MESSAGES_REGION", &SC::MUS_URL_REGION, F, "-1", nullptr},
        {"NetworkInfo", "NT_VERSION", &SC::VU_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_VERSIONS", &SC::VUS_URL, F, "-1", nullptr},
        {"NetworkInfo", "NT_FILES_REGION", &SC::FUS_URL_REGION, F, "-1", nullptr},
        {"Push", "Push_Request_ID", &IC::PUSH_REQUEST_ID, F, "0", "0"},
        {"Push", "Push_Token", &IC::PUSH_TOKEN, F, "-1", "-1"},
        {"Notification", "Notification_OnOff", &IC::NOTIFICATION, F, "1", "0"},
        {"Relationship", "LastGenerateRankDate", &IC::LAST_GENERATE_RANK_DATE, F, "-1", "-1"},
        {"Chat_Setting", "Broadcast_Room_Count", &IC::BROADCAST_ROOM_COUNT, F, "0", nullptr},
    };
}

std::unique_ptr<Qel::Io::Registry> g_registry;

// The key the file is sealed with: the per-install one, or the built-in one
// while the key store cannot give it or the old file could not be re-keyed.
std::unique_ptr<Qel::Base::ByteBuffer> g_key;

const Qel::Base::ByteBuffer& Key() {
    if (!g_key) {
        g_key = std::make_unique<Qel::Base::ByteBuffer>();
        if (StoreKey::Get(*g_key) != E_SUCCESS) StoreKey::Legacy(*g_key);
    }
    return *g_key;
}

result Open(Qel::Io::Registry& registry, int mode) {
    return registry.Construct(String(InitialAppParent::FILE_PATH), mode, true, &Key());
}

result CopyEntries(const Qel::Io::Registry& from, Qel::Io::Registry& to) {
    std::unique_ptr<Qel::Base::Collection::IList> sections(from.GetSectionListN());
    if (!sections) return GetLastResult();
    for (int i = 0; i < sections->GetCount(); ++i) {
        const String& section = *static_cast<const String*>(sections->GetAt(i));
        to.AddSection(section);
        std::unique_ptr<Qel::Base::Collection::IList> names(from.GetEntryNamesN(section));
        for (int j = 0; names && j < names->GetCount(); ++j) {
            const String& name = *static_cast<const String*>(names->GetAt(j));
            String value;
            from.GetValue(section, name, value);
            result r = to.AddValue(section, name, value);
            if (r != E_SUCCESS) return r;
        }
    }
    return E_SUCCESS;
}

// A file of an earlier version, sealed with the built-in key: its entries
// sealed with the per-install key into an aside put in place with
// File::Replace. Until then the old file stays whole (copied again at the
// next start); a copy that fails leaves it, read with the built-in key.
// False when the built-in key does not open it either.
bool OpenOldFile() {
    Qel::Base::ByteBuffer own, legacy;
    StoreKey::Legacy(legacy);
    if (StoreKey::Get(own) != E_SUCCESS) return false;
    Qel::Io::Registry old;
    if (old.Construct(String(InitialAppParent::FILE_PATH), Qel::Io::REG_OPEN_READ_WRITE, true, &legacy) != E_SUCCESS) {
        return false;
    }
    const String aside(InitialAppParent::REKEY_PATH);
    Qel::Io::File::Remove(aside);   // what a kill left
    result r;
    {
        Qel::Io::Registry copy;
        r = copy.Construct(aside, Qel::Io::REG_OPEN_READ_WRITE_CREATE, true, &own);
        if (r == E_SUCCESS) r = CopyEntries(old, copy);
        if (r == E_SUCCESS) r = copy.Flush();
    }
    if (r == E_SUCCESS) {
        StoreKey::Step("settings exported");
        r = Qel::Io::File::Replace(aside, String(InitialAppParent::FILE_PATH));
    }
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry not re-keyed (%s)", GetErrorMessage(r));
        Qel::Io::File::Remove(aside);
        g_key = std::make_unique<Qel::Base::ByteBuffer>();
        StoreKey::Legacy(*g_key);
        return true;
    }
    StoreKey::Step("settings replaced");
    return true;
}

String DefaultOf(const Entry& e) {
    if (e.missing == Missing::SyncTwoText) return InitialAppParent::SyncIntervalText(0);
    if (e.missing == Missing::InMemory) return *std::get<String*>(e.value);
    return String(e.fixed);
}

// One entry into its value; a missing or unreadable one is added with its
// default, which the value takes.
void GetEntry(Qel::Io::Registry& registry, const Entry& e) {
    String section(e.section), key(e.key);
    if (auto* text = std::get_if<String*>(&e.value)) {
        String value;
        if (registry.GetValue(section, key, value) == E_SUCCESS) {
            **text = value;
            return;
        }
        **text = DefaultOf(e);
        registry.AddValue(section, key, **text);
        return;
    }
    int value = 0;
    bool read = registry.GetValue(section, key, value) == E_SUCCESS;
    if (!read) {
        value = std::atoi(e.fixed);
        registry.AddValue(section, key, value);
    }
    if (auto* number = std::get_if<int*>(&e.value)) **number = value;
    else *std::get<long*>(e.value) = value;
}

// An entry the file already holds with the same text is left alone, so a
// save that changes nothing does not write the file again.
void SetEntry(Qel::Io::Registry& registry, const Entry& e) {
    String section(e.section), key(e.key), stored;
    registry.AddSection(section);
    const bool present = registry.GetValue(section, key, stored) == E_SUCCESS;
    if (auto* text = std::get_if<String*>(&e.value)) {
        if (present && stored == **text) return;
        if (registry.SetValue(section, key, **text) != E_SUCCESS) registry.AddValue(section, key, **text);
        return;
    }
    int value = std::holds_alternative<int*>(e.value) ? *std::get<int*>(e.value)
                                                       : static_cast<int>(*std::get<long*>(e.value));
    if (present && stored == String(std::to_string(value).c_str())) return;
    if (registry.SetValue(section, key, value) != E_SUCCESS) registry.AddValue(section, key, value);
}

String FlushErrorText(result r) {
    switch (r) {
    case E_INVALID_STATE: return String("This instance has not been constructed yet.");
    case E_FILE_NOT_FOUND: return String("An entry for the specified file or path could not be found.");
    case E_ILLEGAL_ACCESS: return String("The access was denied due to insufficient permission.");
    case E_MAX_EXCEEDED: return String("The number of opened files has exceeded the maximum limit.");
    case E_STORAGE_FULL: return String("The disk space is full.");
    case E_IO: return String("Either of the following conditions has occurred.");
    default: return String();
    }
}

}  // namespace

String InitialAppParent::SyncIntervalText(int index) {
    static const char* const keys[3] = {"IDS_SETTINGS_SYNCINTERVAL_TWO", "IDS_SETTINGS_SYNCINTERVAL_TWEVE",
                                        "IDS_SETTINGS_SYNCINTERVAL_ONEDAY"};
    if (index < 0 || index > 2) return String();
    return QMRSystemUtil::GetStringTableStr(String(keys[index]));
}

std::vector<std::pair<String, String>> InitialAppParent::EntryNames() {
    std::vector<std::pair<String, String>> names;
    for (const Entry& e : Entries()) names.emplace_back(String(e.section), String(e.key));
    return names;
}

bool InitialAppParent::IdentifyfyFile() {
    g_key.reset();
    g_registry = std::make_unique<Qel::Io::Registry>();
    result r = Open(*g_registry, Qel::Io::REG_OPEN_READ_WRITE);
    if (r == E_ILLEGAL_ACCESS && OpenOldFile()) {
        g_registry = std::make_unique<Qel::Io::Registry>();
        r = Open(*g_registry, Qel::Io::REG_OPEN_READ_WRITE);
    }
    if (r == E_SUCCESS) return true;
    if (r == E_ILLEGAL_ACCESS) {
        // Sealed with another key (or not sealed): kept aside, never read.
        result moved = Qel::Io::File::Replace(String(FILE_PATH), String(UNREADABLE_PATH));
        QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry does not open with the key; moved aside (%s)",
                                GetErrorMessage(moved));
    } else if (r != E_FILE_NOT_FOUND) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry does not open (%s)", GetErrorMessage(r));
    }
    g_registry = std::make_unique<Qel::Io::Registry>();
    r = Open(*g_registry, Qel::Io::REG_OPEN_READ_WRITE_CREATE);
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry not made (%s)", GetErrorMessage(r));
    return false;
}

void InitialAppParent::InitalReg() {
    if (!g_registry) IdentifyfyFile();
    for (const char* section : SECTIONS) g_registry->AddSection(String(section));
    result r = g_registry->Flush();
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry sections not saved (%s)", GetErrorMessage(r));
}

bool InitialAppParent::RegisterSaveToStatic() {
    if (!g_registry) IdentifyfyFile();
    // A registry made just now gets its sections with the defaults, in one write.
    for (const char* section : SECTIONS) g_registry->AddSection(String(section));
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        for (const Entry& e : Entries()) {
            g_registry->AddSection(String(e.section));
            GetEntry(*g_registry, e);
        }
    }
    result r = g_registry->Flush();
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry defaults not saved (%s)", GetErrorMessage(r));
    return r == E_SUCCESS;
}

bool InitialAppParent::LoadRegister() {
    IdentifyfyFile();
    return RegisterSaveToStatic();
}

bool InitialAppParent::SaveRegister() {
    Qel::Io::Registry registry;
    if (Open(registry, Qel::Io::REG_OPEN_READ_WRITE) != E_SUCCESS) return false;
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        for (const Entry& e : Entries()) SetEntry(registry, e);
    }
    result r = registry.Flush();
    if (r == E_SUCCESS) return true;
    // The settings stay as they are in memory and go with the next save; the
    // file keeps the last whole one. Nothing is shown here: a box of this
    // layer named an internal code and came on top of the box of what the
    // full storage refused.
    QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry not saved (%s): %ls", GetErrorMessage(r),
                            FlushErrorText(r).GetPointer());
    return false;
}

void InitialAppParent::RegisterDefault() {
    for (const Entry& e : Entries()) {
        if (e.reset == nullptr) continue;
        if (auto* text = std::get_if<String*>(&e.value)) **text = String(e.reset);
        else if (auto* number = std::get_if<int*>(&e.value)) **number = std::atoi(e.reset);
        else *std::get<long*>(e.value) = std::atol(e.reset);
    }
    InitConst::CURRENT_TAB = 0;
    InitConst::IS_INSTEAD_OF_PUSH = true;
    InitConst::PUSH_TIMER_PERIOD = 60000;
    InitConst::PUSH_COUNT = 0;
    InitConst::PUSH_LAUNCHED = 0;
    InitConst::PUSH_LAUNCH_MESSAGE = String();
    InitConst::OS_VERSION = String("2.0");
    InitConst::NAME = String();
    InitConst::PUSHTYPE = String("VPX_LUMORA");
    InitConst::APP_NEWVERSION = String();
    InitConst::GETADDRESSFLAG = InitConst::GETVERSIONFLAG = InitConst::GETVERSIONCANCEL = false;
    InitConst::MCC = 0;
    InitConst::LANGUAGE = InitConst::ICOUNTRYNUMBER = InitConst::IPHONENUMBER = String();
}
