#include "SNetworkFaultCode.h"

#include <memory>
#include <sstream>
#include <string>

#include "Qel/Base/Collection/IMapEnumerator.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {
// Each message text with the codes that carry it.
const struct {
    const char* text;
    const char* codes;
} kFaults[] = {
    {"{argument1} is mandatory",
     "KTV-11001 KCV-21001 KCV-22001 KCV-23001 KCV-24001 KCV-25001 KCV-31001 KCV-32001 KCV-41001 KCV-51001 KCV-52001 "
     "KCV-53001 KCV-54001 KCV-61001 KCV-71001 KFV-12001 KCV-00001 KFV-00001"},
    {"[{argument1}] imei is not 14~16 length alphabet or digits exception special characters", "KTV-11002"},
    {"msisdn is 11~15 letter string", "KTV-11003"},
    {"imsi is 14~15 letter string", "KTV-11004"},
    {"model is max 64 letter string", "KTV-11005"},
    {"clientversion is 5 ~ 64 letter string", "KTV-11006"},
    {"countrycallingcode is max 16 letter string", "KTV-11007"},
    {"phonenumber is max 32 letter string", "KGT-11008"},
    {"XML Parsing exception", "KTV-11051"},
    {"internal server error", "KTV-11900"},
    {"internal server error.", "KCV-11900"},
    {"Internal server error.",
     "KCV-12900 KCV-21900 KCV-22900 KCV-41900 KCV-43900 KCV-45900 KCV-61900 KFV-11900 KFV-12900"},
    {"Internal server error",
     "KCV-23900 KCV-25900 KCV-31900 KCV-32900 KCV-33900 KCV-42900 KCV-51900 KCV-52900 KCV-53900 KCV-54900 KCV-71900 "
     "KCV-00900 KFV-00900"},
    {"XML parsing error",
     "KTV-11901 KCV-22901 KCV-23901 KCV-25901 KCV-32901 KCV-33901 KSW-41901 KCV-52901 KCV-53901 KCV-71901"},
    {"XML parsing exception", "KCV-51901"},
    {"There is no json data.", "KCV-11003"},
    {"There is no json data", "KCV-00052"},
    {"msisdn[{argument1}] is 11~15 letter string", "KCV-11004"},
    {"imei[{argument1}] is 14~16 digits", "KCV-11005"},
    {"regid[{argument1}] is max 256 letter string", "KCV-11006 KCV-71003"},
    {"pushtype[{argument1}] is max 32 letter string", "KCV-11007 KCV-71004"},
    {"Invalid XML format. Please follow the protocol's element names and order.", "KCV-11051 KCV-21051"},
    {"Invalid XML format. Please follow the protocol's element names and order", "KCV-25051 KCV-41051 KCV-54051 KCV-61051"},
    {"JSON data is not valid", "KCV-21052 KCV-41052 KCV-54052 KCV-61052"},
    {"There is invalid json data", "KCV-25052"},
    {"address[{argument1}] is max 64 letter string", "KCV-21002 KCV-25002"},
    {"address:name[{argument1}] is max 48 letter string", "KCV-21003 KCV-25003"},
    {"mode[{argument1}] is 3~6 letter string", "KCV-21004"},
    {"buddyid[{argument1}] is max 64 letter string", "KCV-24002 KCV-31002 KCV-61002"},
    {"buddyid[{}] is max 64 letter string", "KCV-32002"},
    {"buddyid is not valid", "KCV-61003"},
    {"size[{argument1}] allow 160 , 47, 45, 40", "KCV-24003 KCV-45002"},
    {"Can not add yourself as a buddy", "KCV-25004"},
    {"[{argument1}] is already added buddy", "KCV-25005"},
    {"[{argument1}] is already added block buddy", "KCV-25007"},
    {"[{argument1}] is invalid phonenumber format", "KCV-25008"},
    {"name[{argument1}] is max 48 letter string", "KCV-41002"},
    {"status[{argument1}] is max 256 letter string", "KCV-41003"},
    {"email[{argument1}] is max 64 letter string", "KCV-41004"},
    {"norwendemail[{argument1}] is max 64 letter string", "KCV-41005"},
    {"birthday[{argument1}] format is YYYY-MM-DD or MM-DD", "KCV-41006"},
    {"sessionid[{argument1}] is max 64 letter string", "KCV-51002 KCV-53002"},
    {"msgtid[{argument1}] is max 64 letter string", "KCV-52002"},
    {"msgtid({argument1})[{argument2}] is max 64 letter string", "KCV-54002"},
    {"version[{argument1}] is max 64 letter string", "KCV-71002"},
    {"pushtype allow VPX, MG, APNS, BBM, C2DM, MPNS", "KCV-71005"},
    {"region[{argument1}] is max 64 letter string", "KCV-71006"},
    {"JSON parsing error", "KCV-71902"},
    {"Key generation is failed", "KCV-71910"},
    {"uid[{argument1}] is max 36 letter string", "KCV-00002 KFV-00002"},
    {"imei[{argument1}] is not 14~16 length alphabet or digits exception", "KCV-00003 KFV-00003"},
    {"{argument1} Authentication failed", "KCV-00010 KFV-00010"},
    {"Authentication failed. Not registered user", "KCV-00011"},
    {"Authentication failed. Invalid user", "KCV-00012"},
    {"Authentication failed. Invalid device", "KCV-00013 KFV-00013"},
    {"Authentication failed. Deregistered user", "KCV-00014 KFV-00014"},
    {"Please make GetVersion Request First", "KCV-00911 KFV-00911"},
    {"AES Decoding Fail, Please check Key", "KCV-00912 KFV-00912"},
    {"Page Not Found", "KCV-00404 KFV-00404"},
    {"empty file", "KFV-11003"},
    {"{argument1} file type is not supported", "KFV-11004"},
    {"{argument1}'s extension does not match the file format", "KFV-11005"},
    {"Cannot merge files into {argument1}", "KFV-11901"},
    {"Could not completely read file", "KFV-11902 KFV-12902"},
    {"{argument1} is not valid", "KFV-12002"},
    {"Value for parameter size is not a number", "KFV-12003"},
    {"Invalid size entered for thumbnail size", "KFV-12004"},
    {"Incorrect total size of file", "KFV-12005"},
    {"Invalid value for content-range", "KFV-12006"},
    {"File is too large", "KFV-12901"},
};
}  // namespace

SNetworkFaultCode::SNetworkFaultCode() : codes_(ElementOwnership::Owned) {
    if (codes_.Construct(16, 0.75f) != E_SUCCESS) return;
    for (const auto& fault : kFaults) {
        std::istringstream codes(fault.codes);
        for (std::string code; codes >> code;) {
            codes_.Add(new String(code.c_str()), new String(fault.text));
        }
    }
}

SNetworkFaultCode::~SNetworkFaultCode() { codes_.RemoveAll(true); }

String SNetworkFaultCode::GetFaultCode(String& text) {
    std::unique_ptr<IMapEnumerator> entries(codes_.GetMapEnumeratorN());
    if (!entries) return String();
    std::string body = text.ToUtf8(), found;
    while (entries->MoveNext() == E_SUCCESS) {
        auto* code = dynamic_cast<String*>(entries->GetKey());
        if (code == nullptr) continue;
        std::string key = code->ToUtf8();
        if (body.find(key) != std::string::npos) found += key;
    }
    return String(found.c_str());
}
