// Push texts: the field splitter, the content id of a push launch and the
// sync-message tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Pelago.h"
#include "content/PelagoContentManager.h"
#include "service/PushText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Qel::Base::String text = Qel::Base::String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    for (const Qel::Base::String& field : PushText::Split(text)) {
        Qel::Base::String value;
        PushText::ValueOf(field, L"cid=", value);
    }
    Qel::Base::String id, type;
    if (!IsFailed(PelagoContentManager::GetContentIdFromPushMsg(text, id, type)) &&
        !PelagoContentManager::IsAcceptableContentId(id))
        __builtin_trap();   // a push launch never yields an id the store would refuse
    Pelago::IsPushMsgOfSyncFriendList(text);
    Pelago::IsPushMsgOfSyncMyProfile(text);
    Pelago::IsPushMsgOfSyncInbox(text);
    return 0;
}
