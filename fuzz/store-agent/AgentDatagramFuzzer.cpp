// Feeds a short run of datagrams to the store client's agent communicator,
// as its socket would hand them over, so that the lists that span datagrams
// (pending jobs, temporary files) see arbitrary sequences. Input: repeated
// [2-byte little-endian length][datagram bytes]. The observer only reads
// what it is given.

#include <cstddef>
#include <cstdint>

#include "agent/BDCommunicator.h"
#include "agent/IBDCommunicatorObserver.h"
#include "protocol/CMirelReqAppBase.h"

#include "Qel/Base/ByteBuffer.h"

namespace {

class ReadingObserver : public IBDCommunicatorObserver {
public:
    void OnBDCommNotifyCallbackDownloadProgress(byte, MIString productId, long) override { Touch(productId); }
    void OnBDCommRespCallbackDownload(byte, MIString productId, MIString filePath) override {
        Touch(productId);
        Touch(filePath);
    }
    void OnBDCommRespCallbackInstall(byte, MIString productId, MIString appId) override {
        Touch(productId);
        Touch(appId);
    }
    void OnBDCommRespCallbackCancel(byte, MIString productId, long) override { Touch(productId); }
    void OnBDCommRespCallbackStartUxb(Qel::Base::Collection::LinkedList* jobs) override {
        for (int i = 0; jobs && i < jobs->GetCount(); ++i) {
            if (auto* job = dynamic_cast<const CMirelReqAppBase*>(jobs->GetAt(i))) Touch(job->GetProductId());
        }
    }
    void OnBDCommRespCallbackGetTempFileList(Qel::Base::Collection::LinkedList* entries) override {
        if (entries) entries->RemoveAll(true);
    }
    void OnBDCommRespCallbackDeleteTempFile(byte, MIString fileName) override { Touch(fileName); }
    void OnBDCommAckCallback(byte, byte) override {}
    void OnBDCommBdAwakeCallback() override {}

private:
    void Touch(const MIString& text) { sum_ += text.GetLength(); }
    std::size_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadingObserver observer;
    // Port 0 binds a free port; the ACKs go to a port nobody listens on.
    BDCommunicator communicator(&observer, 0, 9);
    std::size_t at = 0;
    for (int n = 0; n < 16 && at + 2 <= size; ++n) {
        std::size_t length = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
        at += 2;
        if (length > size - at) length = size - at;
        Qel::Base::ByteBuffer datagram;
        if (datagram.Construct(static_cast<int>(length == 0 ? 1 : length)) != E_SUCCESS) break;
        if (length > 0) datagram.SetArray(data + at, 0, static_cast<int>(length));
        datagram.Flip();
        communicator.PostProcessSocketReceive(&datagram);
        at += length;
    }
    return 0;
}
