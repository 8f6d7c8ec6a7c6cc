#include "InitialAppParent.h"

#include <memory>
#include <vector>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/Registry.h"
#include "SMSConst.h"

using Qel::Base::String;

namespace {

const char* const kPath = "/Home/SettingRegistryFile.ini";

struct Entry {
    const char* section;
    const char* key;
    String* value;
};

std::vector<Entry> Entries() {
    return {
        {"Mypage", "Mypage_Name", &InitConst::MYNAME},
        {"AppInformation", "AppInformation_IMEI", &InitConst::IMEI},
        {"AppInformation", "AppInformation_UID", &InitConst::UID},
        {"AppInformation", "AppInformation_IMSI", &InitConst::IMSI},
        {"AppInformation", "AppInformation_MSISDN", &InitConst::MSISDN},
        {"AppInformation", "AppInformation_MODEL", &InitConst::APP_MODEL},
        {"AppInformation", "AppInformation_KEY", &SMSConst::VM_KEY},
        {"AppInformation", "AppInformation_KEYEXPDATE", &SMSConst::VM_KEYEXPDATE},
        {"Buddy_Setting", "Address_mode", &InitConst::ADDRESS_MODE},
        {"NetworkInfo", "NT_CONTACT", &SMSConst::CU_URL},
        {"NetworkInfo", "NT_MESSAGE", &SMSConst::MU_URL},
        {"NetworkInfo", "NT_FILE", &SMSConst::FU_URL},
        {"NetworkInfo", "NT_CONTACT_PORT", &SMSConst::CU_URL_PORT},
        {"NetworkInfo", "NT_MESSAGE_PORT", &SMSConst::MU_URL_PORT},
        {"NetworkInfo", "NT_FILE_PORT", &SMSConst::FU_URL_PORT},
        {"NetworkInfo", "NT_CONTACTS", &SMSConst::CUS_URL},
        {"NetworkInfo", "NT_MESSAGES", &SMSConst::MUS_URL},
        {"NetworkInfo", "NT_FILES", &SMSConst::FUS_URL},
        {"NetworkInfo", "NT_CONTACTS_PORT", &SMSConst::CUS_URL_PORT},
        {"NetworkInfo", "NT_MESSAGES_PORT", &SMSConst::MUS_URL_PORT},
        {"NetworkInfo", "NT_FILES_PORT", &SMSConst::FUS_URL_PORT},
        {"NetworkInfo", "NT_EXPDATE", &SMSConst::NT_EXPDATE},
        {"NetworkInfo", "NT_VERSION", &SMSConst::VU_URL},
        {"NetworkInfo", "NT_VERSIONS", &SMSConst::VUS_URL},
        {"NetworkInfo", "NT_CONTACT_REGION", &SMSConst::CU_URL_REGION},
        {"NetworkInfo", "NT_MESSAGE_REGIONT", &SMSConst::MU_URL_REGION},
        {"NetworkInfo", "NT_FILE_REGION", &SMSConst::FU_URL_REGION},
        {"NetworkInfo", "NT_CONTACTS_REGION", &SMSConst::CUS_URL_REGION},
        {"NetworkInfo", "NT_MESSAGES_REGION", &SMSConst::MUS_URL_REGION},
        {"NetworkInfo", "NT_FILES_REGION", &SMSConst::FUS_URL_REGION},
        {"Push", "Push_Token", &InitConst::PUSH_TOKEN},
    };
}

std::unique_ptr<Qel::Base::ByteBuffer> Key() {
    auto key = std::make_unique<Qel::Base::ByteBuffer>();
    key->Construct(SMSConst::SECRET_KEY_SIZE);
    key->SetArray(SMSConst::secretKey, 0, SMSConst::SECRET_KEY_SIZE);
    key->Flip();
    return key;
}

result Open(Qel::Io::Registry& registry, int mode) {
    return registry.Construct(String(kPath), mode, true, Key().get());
}

}  // namespace

bool InitialAppParent::LoadRegister() {
    Qel::Io::Registry registry;
    if (Open(registry, Qel::Io::REG_OPEN_READ_WRITE) != E_SUCCESS) return false;
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    for (const Entry& e : Entries()) {
        String value;
        if (registry.GetValue(String(e.section), String(e.key), value) == E_SUCCESS) *e.value = value;
    }
    int requestId = 0;
    if (registry.GetValue(String("Push"), String("Push_Request_ID"), requestId) == E_SUCCESS)
        InitConst::PUSH_REQUEST_ID = requestId;
    return true;
}

result InitialAppParent::SaveRegister() {
    Qel::Io::Registry registry;
    result r = Open(registry, Qel::Io::REG_OPEN_READ_WRITE_CREATE);
    if (r != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry does not open (%s)", GetErrorMessage(r));
        return r;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        for (const Entry& e : Entries()) {
            registry.AddSection(String(e.section));
            if (registry.SetValue(String(e.section), String(e.key), *e.value) != E_SUCCESS)
                registry.AddValue(String(e.section), String(e.key), *e.value);
        }
        int requestId = static_cast<int>(InitConst::PUSH_REQUEST_ID);
        if (registry.SetValue(String("Push"), String("Push_Request_ID"), requestId) != E_SUCCESS)
            registry.AddValue(String("Push"), String("Push_Request_ID"), requestId);
    }
    r = registry.Flush();
    if (r != E_SUCCESS) QMRSystemUtil::WriteLog("[EXCEPTION] Settings registry not saved (%s)", GetErrorMessage(r));
    return r;
}

void InitialAppParent::RegisterDefault() {
    InitConst::UID = InitConst::NOTFOUND;
    InitConst::MYNAME = String("IDS_COMMON_NAME");
    InitConst::ADDRESS_MODE = String("new");
    InitConst::PUSH_TOKEN = InitConst::NOTFOUND;
    InitConst::PUSH_REQUEST_ID = 0;
}
