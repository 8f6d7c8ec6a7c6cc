#pragma once
// What the agent communicator reports to the agent link, one operation per
// decoded message. Lists stay the communicator's; read them during the call.
// Main thread. No base and no virtual destructor: never deleted through it.

#include "MirelTypes.h"

#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Base/Types.h"

class IBDCommunicatorObserver {
public:
    virtual void OnBDCommNotifyCallbackDownloadProgress(byte reportType, MIString productId, long value) = 0;
    virtual void OnBDCommRespCallbackDownload(byte result, MIString productId, MIString filePath) = 0;
    virtual void OnBDCommRespCallbackInstall(byte result, MIString productId, MIString installedAppId) = 0;
    virtual void OnBDCommRespCallbackCancel(byte result, MIString productId, long downloadedSize) = 0;
    virtual void OnBDCommRespCallbackStartUxb(Qel::Base::Collection::LinkedList* jobs) = 0;
    virtual void OnBDCommRespCallbackGetTempFileList(Qel::Base::Collection::LinkedList* entries) = 0;
    virtual void OnBDCommRespCallbackDeleteTempFile(byte result, MIString fileName) = 0;
    virtual void OnBDCommAckCallback(byte ackType, byte result) = 0;
    virtual void OnBDCommBdAwakeCallback() = 0;

protected:
    ~IBDCommunicatorObserver() = default;
};
