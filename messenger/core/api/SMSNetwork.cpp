#include "SMSNetwork.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AesDecoder.h"
#include "AesHexEncoder.h"
#include "InitConst.h"
#include "SMSConst.h"
#include "SMSHttpTask.h"
#include "UriEncoding.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;

namespace {

// One call being built; Start hands it to its queue.
class Call {
public:
    Call(const String& kind, const String& url, const String& method, IHttpCallBack* cb, ResultBean* bean, long id)
        : task_(new SMSHttpTask(kind)) {
        task_->SetUrl(url);
        task_->SetNType(method);
        task_->SetType(bean);
        task_->SetCallback(cb);
        task_->SetRequest(id);
    }
    Call& Family(const String& name) {
        task_->SetServerName(name);
        return *this;
    }
    Call& Arg(const String& name, const String& value) {
        task_->AddArg(new String(name), new String(value));
        return *this;
    }
    // Added only when the value is not empty.
    Call& Opt(const String& name, const String& value) {
        if (value.GetLength() > 0) Arg(name, value);
        return *this;
    }
    // Added only when the value is known (neither empty nor "-1").
    Call& Known(const String& name, const String& value) {
        if (value.GetLength() > 0 && !value.Equals(InitConst::NOTFOUND, false)) Arg(name, value);
        return *this;
    }
    Call& Std() { return Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp()).Arg(SMSConst::AN_UID, InitConst::UID).Arg(SMSConst::AN_IMEI, InitConst::IMEI); }
    Call& Xml(IList* list) {
        task_->SetXML(list);
        return *this;
    }
    Call& Body(Qel::Base::ByteBuffer* body) {
        task_->SetBody(body);
        return *this;
    }
    Call& Headers(HashMap* headers) {
        task_->SetHeader(headers);
        return *this;
    }
    // A GET the server acts on: never sent twice by the platform.
    Call& Changing() {
        task_->MarkChanging();
        return *this;
    }
    Call& On(SMSNetwork::Lane lane) {
        if (lane == SMSNetwork::Lane::BACKGROUND) task_->MarkBackground();
        return *this;
    }
    Call& Repeated(const String& name, const String& value) {
        task_->AddRepeatedArg(name, value);
        return *this;
    }
    result Start() { return task_.release()->StartNet(); }

private:
    std::unique_ptr<SMSHttpTask> task_;
};

String Slot(const String& slot) {
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    return slot;
}

String Join(const String& a, const String& b) {
    String out = a;
    out.Append(b);
    return out;
}

// The slot's address with the path and, when given, one encoded segment.
String Url(const String& slot, const String& path, const String* segment = nullptr, const String* tail = nullptr) {
    String url = Join(Slot(slot), path);
    if (segment) {
        url.Append(u'/');
        url.Append(String::FromUtf8(UriEncoding::Encode(segment->ToUtf8())));
    }
    if (tail) url.Append(*tail);
    return url;
}

String LookupUrl(const String& path) { return Join(AesDecoder().URLDecode(Slot(SMSConst::GU_URL)), path); }

String Kind(int sync) { return sync != 0 ? SMSConst::NT_SYNC : String(); }

HashMap* Fields(const std::vector<std::pair<const char*, const String*>>& fields) {
    auto* map = new HashMap();
    map->Construct(16, 0.75f);
    for (const auto& [name, value] : fields) {
        if (value) map->Add(new String(name), new String(*value));
    }
    return map;
}

IList* Document(const char* type, HashMap* fields) {
    auto* list = new ArrayList();
    list->Add(new String(type));
    if (fields) list->Add(fields);
    return list;
}

bool KnownValue(const String& value) { return value.GetLength() > 0 && !value.Equals(InitConst::NOTFOUND, false); }

// The enciphered "param" of the file calls: name=value pairs joined by "&".
String FileParam(const std::vector<std::pair<const char*, String>>& pairs) {
    std::string plain;
    for (const auto& [name, value] : pairs) {
        if (!plain.empty()) plain += '&';
        plain += std::string(name) + "=" + value.ToUtf8();
    }
    return AesHexEncoder().Aes128_CBC(String::FromUtf8(plain));
}

std::vector<std::pair<const char*, String>> UploadPairs(const String& fileName, const String& fileSize,
                                                        const String& filePart, const String& contentType) {
    std::vector<std::pair<const char*, String>> pairs{{"imei", InitConst::IMEI}, {"filename", fileName}};
    if (fileSize.GetLength() > 0) pairs.emplace_back("filesize", fileSize);
    if (filePart.GetLength() > 0) pairs.emplace_back("filepart", filePart);
    if (contentType.GetLength() > 0) pairs.emplace_back("contenttype", contentType);
    return pairs;
}

Call Lookup(const String& path, const String& kind, IHttpCallBack* cb, ResultBean* bean, long id) {
    Call call(kind, LookupUrl(path), SMSConst::NT_GET, cb, bean, id);
    call.Family(SMSConst::UN_ZKR);
    return call;
}

Call& DeviceArgs(Call& call) {
    return call.Arg(SMSConst::AN_IMSI, InitConst::IMSI)
        .Arg(SMSConst::AN_MODEL, InitConst::APP_MODEL)
        .Arg(SMSConst::AN_CLIENTVERSION, InitConst::APP_VERSION)
        .Arg(SMSConst::AN_PLATFORM, InitConst::APP_PLATFORM)
        .Arg(SMSConst::AN_OSVERSION, InitConst::OS_VERSION);
}

result TranslateCall(IHttpCallBack* cb, ResultBean* bean, long id, const std::vector<String>& texts,
                     const String* source, const String& target) {
    Call call(String(), Slot(SMSConst::GT_URL), SMSConst::NT_GET, cb, bean, id);
    call.Family(SMSConst::UN_TRANSLATE).Arg(SMSConst::GT_KEY, SMSConst::GT_TRANSLATE_KEY);
    if (source) call.Arg(SMSConst::GT_SOURCE, *source);
    call.Arg(SMSConst::GT_TARGET, target);
    // One "q" argument per text, in list order.
    for (const String& text : texts) call.Repeated(SMSConst::GT_QUERY, text);
    return call.Start();
}

std::vector<String> Texts(ArrayList& list) {
    std::vector<String> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        if (auto* text = dynamic_cast<String*>(list.GetAt(i))) texts.push_back(*text);
    }
    return texts;
}

}  // namespace

result SMSNetwork::GetQMRServerAddress(Cb cb, Bean bean, long id, int sync) {
    Call call = Lookup(SMSConst::PN_GETQMRSERVERADDRESS, Kind(sync), cb, bean, id);
    call.Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Arg(SMSConst::AN_IMEI, InitConst::IMEI)
        .Arg(SMSConst::AN_MSISDN, InitConst::MSISDN);
    return DeviceArgs(call).Start();
}

result SMSNetwork::GetQMRServerAddressSecond(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                             const String& phoneNumber, int sync) {
    Call call = Lookup(SMSConst::PN_GETQMRSERVERADDRESS, Kind(sync), cb, bean, id);
    call.Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Arg(SMSConst::AN_IMEI, InitConst::IMEI)
        .Arg(SMSConst::AN_COUNTRYCALLINGCODE, countryCallingCode)
        .Arg(SMSConst::AN_PHONENUMBER, phoneNumber);
    return DeviceArgs(call).Start();
}

result SMSNetwork::GetQMRServerAddressThird(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                            const String& phoneNumber) {
    Call call = Lookup(SMSConst::PN_GETQMRSERVERADDRESS3, SMSConst::NT_SYNC, cb, bean, id);
    call.Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Arg(SMSConst::AN_IMEI, InitConst::IMEI)
        .Arg(SMSConst::AN_COUNTRYCALLINGCODE, countryCallingCode)
        .Arg(SMSConst::AN_PHONENUMBER, phoneNumber);
    return DeviceArgs(call).Start();
}

result SMSNetwork::RegistertoQMRServer(Cb cb, Bean bean, long id) {
    std::vector<std::pair<const char*, const String*>> fields{{"msisdn", &InitConst::MSISDN},
                                                              {"imei", &InitConst::IMEI},
                                                              {"regid", &InitConst::PUSH_TOKEN},
                                                              {"pushtype", &InitConst::PUSHTYPE},
                                                              {"osversion", &InitConst::OS_VERSION}};
    for (const auto& [name, value] : std::vector<std::pair<const char*, const String*>>{
             {"imsi", &InitConst::IMSI}, {"model", &InitConst::APP_MODEL}, {"name", &InitConst::MYNAME}}) {
        if (KnownValue(*value)) fields.emplace_back(name, value);
    }
    return Call(SMSConst::NT_SYNC, Url(SMSConst::CU_URL, SMSConst::PN_REGISTER), SMSConst::NT_POST, cb, bean, id)
        .Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Xml(Document("GETREGISTER", Fields(fields)))
        .Start();
}

result SMSNetwork::DeregisterfromQMRServer(Cb cb, Bean bean, long id) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_DEREGISTER), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Changing()
        .Start();
}

result SMSNetwork::UploadAddressList(Cb cb, Bean bean, long id, const String& mode, IList* list) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_UPADDRESS), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_MODE, mode)
        .Xml(list)
        .Start();
}

static result BuddyListCall(IHttpCallBack* cb, ResultBean* bean, long id, const String& path, const String& timestamp,
                            const String& startIdx, const String& count, const String& mode) {
    return Call(String(), Url(SMSConst::CU_URL, path), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_TIMESTAMP, timestamp)
        .Opt(SMSConst::AN_STARTIDX, startIdx)
        .Opt(SMSConst::AN_COUNT, count)
        .Opt(SMSConst::AN_MODE, mode)
        .Start();
}

result SMSNetwork::GetBuddyList(Cb cb, Bean bean, long id, const String& timestamp, const String& startIdx,
                                const String& count, const String& mode) {
    return BuddyListCall(cb, bean, id, SMSConst::PN_GETBUDDY, timestamp, startIdx, count, mode);
}

result SMSNetwork::GetAllBuddy(Cb cb, Bean bean, long id, const String& timestamp, const String& startIdx,
                               const String& count, const String& mode) {
    return BuddyListCall(cb, bean, id, SMSConst::PN_GETALLBUDDY, timestamp, startIdx, count, mode);
}

result SMSNetwork::GetBuddyProfile(Cb cb, Bean bean, long id, const String& buddyId, const String& timestamp) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_GETBUDDYPROFILE, &buddyId), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_TIMESTAMP, timestamp)
        .Start();
}

result SMSNetwork::GetBuddyProfileImage(Cb cb, Bean bean, long id, const String& buddyId, const String& size,
                                        Lane lane) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_GETBUDDYPROFILE, &buddyId, &SMSConst::PN_IMAGE),
                SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Opt(SMSConst::AN_SIZE, size)
        .On(lane)
        .Start();
}

result SMSNetwork::AddBuddy(Cb cb, Bean bean, long id, IList* list) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_ADDBUDDY), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_MODE, SMSConst::AN_CALL)
        .Xml(list)
        .Start();
}

result SMSNetwork::GetBlockBuddyList(Cb cb, Bean bean, long id, const String& startIdx, const String& count) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_GETBLOCKLIST), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Opt(SMSConst::AN_STARTIDX, startIdx)
        .Opt(SMSConst::AN_COUNT, count)
        .Start();
}

result SMSNetwork::BlockBuddy(Cb cb, Bean bean, long id, const String& buddyId) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_BLOCKBUDDY, &buddyId), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Start();
}

result SMSNetwork::UnBlockBuddy(Cb cb, Bean bean, long id, const String& buddyId) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_UNBLOCK, &buddyId), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Changing()
        .Start();
}

result SMSNetwork::UpdateUserProfile(Cb cb, Bean bean, long id, const String& name, const String& status,
                                     const String& birthday, const String& email, const String& accountEmail) {
    HashMap* fields = nullptr;
    if (name.GetLength() > 0) {
        std::vector<std::pair<const char*, const String*>> present{{"name", &name}};
        // "-1" keeps the status as it is; an empty status is sent empty.
        if (!status.Equals(InitConst::NOTFOUND, false)) present.emplace_back("status", &status);
        if (birthday.GetLength() > 0) present.emplace_back("birthday", &birthday);
        if (email.GetLength() > 0) present.emplace_back("email", &email);
        if (accountEmail.GetLength() > 0) present.emplace_back("norwendemail", &accountEmail);
        fields = Fields(present);
    } else {
        fields = Fields({});
    }
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_UPDATEPROFILE), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Xml(Document("UpdateUserProfile", fields))
        .Start();
}

result SMSNetwork::UpdateUserProfileImage(Cb cb, Bean bean, long id, ByteBuffer* image, const String& kind) {
    return Call(kind, Url(SMSConst::CU_URL, SMSConst::PN_UPDATEIMAGE), SMSConst::NT_POST, cb, bean, id)
        .Family(SMSConst::UN_FILE)
        .Std()
        .Body(image)
        .Start();
}

result SMSNetwork::DeleteUserProfileImage(Cb cb, Bean bean, long id) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_DELETEIMAGE), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Changing()
        .Start();
}

static result InboxListCall(IHttpCallBack* cb, ResultBean* bean, long id, const String& path, const String& startIdx,
                            const String& count, const String& sessionId) {
    return Call(String(), Url(SMSConst::CU_URL, path), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Opt(SMSConst::AN_STARTIDX, startIdx)
        .Opt(SMSConst::AN_COUNT, count)
        .Opt(SMSConst::AN_SESSIONID, sessionId)
        .Start();
}

result SMSNetwork::GetUnReadMessagesList(Cb cb, Bean bean, long id, const String& startIdx, const String& count,
                                         const String& sessionId) {
    return InboxListCall(cb, bean, id, SMSConst::PN_UNREADMESSAGELIST, startIdx, count, sessionId);
}

result SMSNetwork::GetUnReadMessage(Cb cb, Bean bean, long id, const String& messageId) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_UNREADMESSAGE, &messageId), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Start();
}

result SMSNetwork::GetAllUnReadMessages(Cb cb, Bean bean, long id, const String& startIdx, const String& count,
                                        const String& sessionId) {
    return InboxListCall(cb, bean, id, SMSConst::PN_GETALLUNREADMESSAGES, startIdx, count, sessionId);
}

result SMSNetwork::SetReadMessages(Cb cb, Bean bean, long id, IList* list) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_SETREADMESSAGE), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Xml(list)
        .Start();
}

result SMSNetwork::UploadRelationship(Cb cb, Bean bean, long id, ArrayList* list) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_UPLOADRELATIONSHIP), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Xml(list)
        .Start();
}

result SMSNetwork::GetVersion(Cb cb, Bean bean, long id, int sync) {
    return Call(Kind(sync), Url(SMSConst::CU_URL, SMSConst::PN_GETVERSION), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_VERSION, InitConst::APP_VERSION)
        .Known(SMSConst::AN_REGID, InitConst::PUSH_TOKEN)
        .Known(SMSConst::AN_PUSHTYPE, InitConst::PUSHTYPE)
        .Known(SMSConst::AN_REGION, Slot(SMSConst::CU_URL_REGION))
        .Start();
}

result SMSNetwork::GetVersionInformation(Cb cb, Bean bean, long id, int sync) {
    return Call(Kind(sync), Url(SMSConst::VU_URL, SMSConst::PN_GETVERSIONINFO), SMSConst::NT_GET, cb, bean, id)
        .Arg(SMSConst::AN_PLATFORM, InitConst::APP_PLATFORM)
        .Arg(SMSConst::AN_OSVERSION, InitConst::OS_VERSION)
        .Arg(SMSConst::AN_MODEL, InitConst::APP_MODEL)
        .Arg(SMSConst::AN_APPVERSION, InitConst::APP_VERSION)
        .Start();
}

result SMSNetwork::GetUserPrivacy(Cb cb, Bean bean, long id, const String& type, const String& buddyId) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_PRIVACY), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_TYPE, type)
        .Opt(SMSConst::AN_BUDDYID, buddyId)
        .Start();
}

result SMSNetwork::SetUserPrivacy(Cb cb, Bean bean, long id, const String& privacy, const String& value) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_PRIVACY), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Xml(Document("SetUserPrivacy", Fields({{"privacy", &privacy}, {"value", &value}})))
        .Start();
}

result SMSNetwork::GetInteractionHideList(Cb cb, Bean bean, long id, const String& startIdx, const String& count) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_HIDELIST), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Opt(SMSConst::AN_STARTIDX, startIdx)
        .Opt(SMSConst::AN_COUNT, count)
        .Start();
}

result SMSNetwork::SetInteractionHide(Cb cb, Bean bean, long id, IList* list) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_HIDE), SMSConst::NT_POST, cb, bean, id)
        .Std()
        .Xml(list)
        .Start();
}

result SMSNetwork::GetInteraction(Cb cb, Bean bean, long id, const String& timezone, const String& week,
                                  const String& startIdx, const String& count) {
    return Call(String(), Url(SMSConst::CU_URL, SMSConst::PN_INTERACTION), SMSConst::NT_GET, cb, bean, id)
        .Std()
        .Arg(SMSConst::AN_TIMEZONE, timezone)
        .Opt(SMSConst::AN_WEEK, week)
        .Opt(SMSConst::AN_STARTIDX, startIdx)
        .Opt(SMSConst::AN_COUNT, count)
        .Start();
}

result SMSNetwork::UploadFile(Cb cb, Bean bean, long id, const String& fileName, const String& fileSize,
                              const String& filePart, const String& kind, ByteBuffer* data, const String& contentType) {
    return UploadFile(cb, bean, id, Slot(SMSConst::FU_URL), fileName, fileSize, filePart, kind, data, contentType);
}

result SMSNetwork::UploadFile(Cb cb, Bean bean, long id, const String& serverUrl, const String& fileName,
                              const String& fileSize, const String& filePart, const String& kind, ByteBuffer* data,
                              const String& contentType) {
    return Call(kind, Join(serverUrl, SMSConst::PN_UPLOADFILE), SMSConst::NT_POST, cb, bean, id)
        .Family(SMSConst::UN_FILE)
        .Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Arg(SMSConst::AN_UID, InitConst::UID)
        .Arg(SMSConst::AN_PARAM, FileParam(UploadPairs(fileName, fileSize, filePart, contentType)))
        .Body(data)
        .Start();
}

result SMSNetwork::DownLoadFile(Cb cb, Bean bean, long id, const String& serverUrl, const String& buddyId,
                                const String& fileName, const String& size, Lane lane) {
    std::vector<std::pair<const char*, String>> pairs{
        {"imei", InitConst::IMEI}, {"buddyid", buddyId}, {"filename", fileName}};
    if (size.GetLength() > 0) pairs.emplace_back("size", size);
    return Call(String(), Join(serverUrl, SMSConst::PN_DOWNLOADFILE), SMSConst::NT_GET, cb, bean, id)
        .Family(SMSConst::UN_FILE)
        .Arg(SMSConst::AN_UID, InitConst::UID)
        .Arg(SMSConst::AN_PARAM, FileParam(pairs))
        .On(lane)
        .Start();
}

result SMSNetwork::GetFileSize(Cb cb, Bean bean, long id, const String& buddyId, const String& fileName,
                               const String&, const String&, const String& size) {
    std::vector<std::pair<const char*, String>> pairs{
        {"imei", InitConst::IMEI}, {"buddyid", buddyId}, {"filename", fileName}};
    if (size.GetLength() > 0) pairs.emplace_back("size", size);
    return Call(String(), Url(SMSConst::FU_URL, SMSConst::PN_DOWNLOADFILE, nullptr, &SMSConst::PN_SIZE),
                SMSConst::NT_GET, cb, bean, id)
        .Family(SMSConst::UN_FILE)
        .Arg(SMSConst::AN_RANDOMVALUE, SMSConst::GetTimeStamp())
        .Arg(SMSConst::AN_UID, InitConst::UID)
        .Arg(SMSConst::AN_PARAM, FileParam(pairs))
        .Start();
}

result SMSNetwork::Translate(Cb cb, Bean bean, long id, const String& text, const String& source, const String& target) {
    return TranslateCall(cb, bean, id, {text}, &source, target);
}

result SMSNetwork::Translate(Cb cb, Bean bean, long id, ArrayList& texts, const String& source, const String& target) {
    return TranslateCall(cb, bean, id, Texts(texts), &source, target);
}

result SMSNetwork::Translate(Cb cb, Bean bean, long id, const String& text, const String& target) {
    return TranslateCall(cb, bean, id, {text}, nullptr, target);
}

result SMSNetwork::Translate(Cb cb, Bean bean, long id, ArrayList& texts, const String& target) {
    return TranslateCall(cb, bean, id, Texts(texts), nullptr, target);
}

result SMSNetwork::StaticMaps(Cb cb, Bean bean, long id, const String& center, const String& zoom, const String& size,
                              const String& format, const String& mapType, const String& mobile,
                              const String& language, const String& markers, const String& path,
                              const String& visible, const String& sensor, Lane lane) {
    Call call(String(), Slot(SMSConst::GM_URL), SMSConst::NT_GET, cb, bean, id);
    call.Family(SMSConst::UN_TRANSLATE).On(lane);
    const std::pair<const char*, const String*> args[] = {
        {"center", &center},   {"zoom", &zoom},       {"size", &size},   {"format", &format},
        {"maptype", &mapType}, {"mobile", &mobile},   {"language", &language}, {"markers", &markers},
        {"path", &path},       {"visible", &visible}, {"sensor", &sensor}};
    for (const auto& [name, value] : args) call.Opt(String(name), *value);
    return call.Start();
}

result SMSNetwork::GetSMSAuthToken(Cb cb, Bean bean, long id, const String& countryCallingCode,
                                   const String& phoneNumber, HashMap* headers) {
    return Call(SMSConst::NT_SYNC, Url(SMSConst::SU_URL, String("/sms/authtoken")), SMSConst::NT_GET, cb, bean, id)
        .Arg(SMSConst::AN_COUNTRYCALLINGCODE, countryCallingCode)
        .Arg(SMSConst::AN_PHONENUMBER, phoneNumber)
        .Headers(headers)
        .Start();
}

result SMSNetwork::SendSMS(Cb cb, Bean bean, long id, const String& countryCallingCode, const String& phoneNumber,
                           const String& authNum, HashMap* headers) {
    return Call(SMSConst::NT_SYNC, Url(SMSConst::SU_URL, String("/sms/send")), SMSConst::NT_GET, cb, bean, id)
        .Arg(SMSConst::AN_COUNTRYCALLINGCODE, countryCallingCode)
        .Arg(SMSConst::AN_PHONENUMBER, phoneNumber)
        .Arg(String("authnum"), authNum)
        .Headers(headers)
        .Changing()
        .Start();
}
