#pragma once
// The store engine's facade as the store protocol needs it: forms and
// helpers send requests through it and register completion callbacks; it
// owns the request encoder. A store request is written to its request file
// ("request_<transaction id>.xml" in the settings' document folder) before
// SendRequest returns and waits there, under its transaction id, for the
// transport to post it (over HTTPS when the request asks for a secure
// connection). A request whose file cannot be written whole is refused and
// never queued. The file is removed when its transaction ends, whatever the
// outcome; the engine keeps no pointer to the request itself.
//
// This is the engine's first, smallest form: the transport that posts the
// queued files, image fetches, downloads and self-upgrades come with the
// engine's networking. One instance per run, owned by the application
// shell. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "IMirelEngInterfaceCb.h"
#include "MirelTypes.h"
#include "protocol/CMirelReqBase.h"
#include "protocol/CMirelXmlRequestEncoder.h"
#include "response/CMirelRespBase.h"

#include "Qel/Base/Object.h"

class CMirelEngInterface : public Qel::Base::Object {
public:
    // A written request file waiting for the transport.
    struct PendingRequest {
        int transactionId;
        EMirelXmlFunctionId functionId;
        MIString filePath;
        bool secure;
    };

    CMirelEngInterface();
    ~CMirelEngInterface() override;
    CMirelEngInterface(const CMirelEngInterface&) = delete;
    CMirelEngInterface& operator=(const CMirelEngInterface&) = delete;

    // Type 0 (a CMirelReqSpecBase) is encoded and queued; a type above 4 is
    // refused with E_FAILURE; the other kinds need the engine's transport
    // and are refused with E_UNSUPPORTED_OPERATION for now. The request stays
    // the caller's.
    MIResult SendRequest(EMirelInterfaceType type, CMirelReqBase* request);

    MIResult AppendInterfaceCb(IMirelEngInterfaceCb* callback);
    MIResult ReleaseInterfaceCb(IMirelEngInterfaceCb* callback);

    // Ends a transaction: removes its request file and queue entry (when it
    // is a store request), hands `response` to every callback in
    // registration order and deletes it afterwards. The transport calls
    // this with the decoded reply or an error completion.
    void DeliverCompletion(EMirelInterfaceType type, CMirelRespBase* response);

    // The request waiting under `transactionId`, or null.
    const PendingRequest* FindPending(int transactionId) const;
    int GetPendingCount() const { return static_cast<int>(pending_.size()); }

private:
    MIResult SendSpecRequest(CMirelReqSpecBase& request);
    MIString RequestFilePath(int transactionId) const;
    void RemovePending(int transactionId);

    std::unique_ptr<CMirelXmlRequestEncoder> encoder_;
    std::vector<IMirelEngInterfaceCb*> callbacks_;
    std::vector<PendingRequest> pending_;
};
