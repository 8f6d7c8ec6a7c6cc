// Feeds arbitrary inbox items to the inbox records on a scratch store: the
// first line names the record type, each further line is key=value. Nothing
// may crash; a record that reports success names a room that exists, or
// none.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "DbManager.h"
#include "InBoxBean.h"
#include "InitConst.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Host/HostEnvironment.h"
#include "SMSConst.h"
#include "SingleTone.h"

namespace {

// The store is built on the first call and shared by every later input in the process, so rows
// written for one input are still there for the next.
DbManager* Store() {
    static DbManager* db = [] {
        // A writable array, because mkdtemp replaces the X's in place.
        char folder[] = "/tmp/parlo-inbox-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr || Qel::Host::SetHostRoot(folder) != E_SUCCESS) std::abort();
        SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031");
        InitConst::MSISDN = "491700000001";
        auto* made = new DbManager();
        if (made->Construct() != E_SUCCESS) std::abort();
        SingleTone::GetInstance()->__pDbManager = made;
        return made;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DbManager* db = Store();
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t end = input.find('\n');
    // Without a line feed, end is npos: the whole input is the type and the map stays empty.
    std::string type = input.substr(0, end);
    std::unique_ptr<InBoxBean> record(InBoxBean::GetBeanInstance(Qel::Base::String::FromUtf8(type)));
    if (!record) return 0;
    auto* item = new Qel::Base::Collection::HashMap();
    while (end != std::string::npos) {
        std::size_t next = input.find('\n', end + 1);
        // For "push\na=1\nb", end is 4 and next is 8, so 8 - 4 - 1 = 3 characters give "a=1"; the
        // last line, "b", has no "=" and is skipped.
        std::string line = input.substr(end + 1, next == std::string::npos ? std::string::npos : next - end - 1);
        std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            auto* key = new Qel::Base::String(Qel::Base::String::FromUtf8(line.substr(0, equals)));
            // The first value of a repeated key wins, and the spare key is freed here.
            if (item->ContainsKey(*key)) {
                delete key;
            } else {
                item->Add(key, new Qel::Base::String(Qel::Base::String::FromUtf8(line.substr(equals + 1))));
            }
        }
        end = next;
    }
    // A push record takes over the map, so freeing it below as well would be a double delete.
    bool push = type == "push";
    int r = record->process(item);
    if (!push) {
        item->RemoveAll(true);
        delete item;
    }
    // A chat number of zero or less counts as no room.
    if (r == 0 && record->__nChatNo > 0 && db->GetChatType(record->__nChatNo) < 0) std::abort();
    return 0;
}
