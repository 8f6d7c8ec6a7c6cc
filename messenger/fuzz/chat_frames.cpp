// Feeds arbitrary frames to the chat client's frame handler, which parses
// each by its type code and applies it to a scratch store: records of
// [type][flags][length, 2 bytes big-endian][payload]. Only the plain flag is
// kept (a key error would start a server call), so the messages reach the
// handlers unencrypted; nothing may crash and nothing may be sent.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "ChatFrame.h"
#include "ChatManager.h"
#include "DbManager.h"
#include "InitConst.h"
#include "Qel/Host/HostEnvironment.h"
#include "SMSConst.h"
#include "SingleTone.h"

namespace {

ChatManager* Client() {
    static ChatManager* client = [] {
        char folder[] = "/tmp/parlo-chat-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr || Qel::Host::SetHostRoot(folder) != E_SUCCESS) std::abort();
        SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031");
        SMSConst::VM_KEY = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
        InitConst::UID = "fuzz";
        auto* db = new DbManager();
        if (db->Construct() != E_SUCCESS) std::abort();
        SingleTone::GetInstance()->__pDbManager = db;
        db->StartChat(db->InsertBuddyInfoForNonBuddy("b1", "Bea"));
        auto* made = new ChatManager();
        made->Initialize(nullptr);
        return made;
    }();
    return client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChatManager* client = Client();
    size_t at = 0;
    while (at + 4 <= size) {
        uint8_t header[ChatFrame::HEADER] = {};
        header[36] = data[at + 1] & ChatFrame::FLAG_PLAIN;
        header[37] = data[at];
        size_t length = (static_cast<size_t>(data[at + 2]) << 8) | data[at + 3];
        at += 4;
        if (length > size - at) length = size - at;
        std::vector<uint8_t> payload(data + at, data + at + length);
        at += length;
        client->HandleFrame(header, payload);
        if (client->HasSocket()) std::abort();   // no handler may connect on its own
    }
    return 0;
}
