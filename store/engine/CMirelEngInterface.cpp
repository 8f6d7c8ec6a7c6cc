#include "CMirelEngInterface.h"

#include <algorithm>

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqSpecBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"

namespace {

constexpr int kLastInterfaceType = EMirelInterface_Error;

}  // namespace

CMirelEngInterface::CMirelEngInterface() : encoder_(new CMirelXmlRequestEncoder()) {}

CMirelEngInterface::~CMirelEngInterface() {
    // Request files carry account and card data; none outlives the engine.
    for (const PendingRequest& entry : pending_) {
        Qel::Io::File::Remove(entry.filePath);
    }
}

MIResult CMirelEngInterface::SendRequest(EMirelInterfaceType type, CMirelReqBase* request) {
    if (request == nullptr) {
        return E_INVALID_ARG;
    }
    MIREL_LOG("[MIRELENG][Interface]UI requested type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(request->GetTransactionId()));
    if (type > kLastInterfaceType) {
        return E_FAILURE;
    }
    if (type != EMirelInterface_Spec) {
        return E_UNSUPPORTED_OPERATION;
    }
    auto* spec = dynamic_cast<CMirelReqSpecBase*>(request);
    if (spec == nullptr) {
        return E_INVALID_ARG;
    }
    return SendSpecRequest(*spec);
}

MIResult CMirelEngInterface::SendSpecRequest(CMirelReqSpecBase& request) {
    int transactionId = request.GetTransactionId();
    MIREL_LOG("[MIRELENG][Interface]Spec request >> tId = 0x%x, fId = 0x%x", static_cast<unsigned>(transactionId),
              static_cast<unsigned>(static_cast<std::uint8_t>(request.GetFunctionId())));
    MIString path = RequestFilePath(transactionId);
    if (path.IsEmpty()) {
        return E_INVALID_STATE;
    }
    // An entry of the same id gives way before its file is overwritten.
    if (FindPending(transactionId) != nullptr) {
        MIREL_LOG("[MirelEng]WARNING!! tId = 0x%x aleady inserted. Remove it", static_cast<unsigned>(transactionId));
        RemovePending(transactionId);
    }
    MIResult r = encoder_->MakeXmlDocument(path, request);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelEng]Result failed!");
        return r;
    }
    if (request.IsSecureConnection()) {
        MIREL_LOG("[MIRELENG][Interface]Replace secure connection >> tId = 0x%x, fId = 0x%x",
                  static_cast<unsigned>(transactionId),
                  static_cast<unsigned>(static_cast<std::uint8_t>(request.GetFunctionId())));
    }
    pending_.push_back({transactionId, request.GetFunctionId(), path, request.IsSecureConnection()});
    return E_SUCCESS;
}

MIString CMirelEngInterface::RequestFilePath(int transactionId) const {
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr || util->Config() == nullptr) {
        return MIString();
    }
    MIString path = util->Config()->GetDocFolder();
    if (!path.EndsWith(MIString("/"))) {
        path.Append(u'/');
    }
    path.Append("request_");
    path.Append(Qel::Base::Integer::ToString(transactionId));
    path.Append(".xml");
    return path;
}

MIResult CMirelEngInterface::AppendInterfaceCb(IMirelEngInterfaceCb* callback) {
    if (callback == nullptr) {
        return E_INVALID_ARG;
    }
    if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) {
        MIREL_LOG("[MIRELENG][Interface]Callback aleady appended!!");
        return E_FAILURE;
    }
    callbacks_.push_back(callback);
    return E_SUCCESS;
}

MIResult CMirelEngInterface::ReleaseInterfaceCb(IMirelEngInterfaceCb* callback) {
    if (callbacks_.empty()) {
        MIREL_LOG("[MIRELENG][Interface]No registered Cb.");
        return E_FAILURE;
    }
    auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (it == callbacks_.end()) {
        MIREL_LOG("[MIRELENG][Interface]InterfaceCb release failed!");
        return E_FAILURE;
    }
    callbacks_.erase(it);
    return E_SUCCESS;
}

void CMirelEngInterface::DeliverCompletion(EMirelInterfaceType type, CMirelRespBase* response) {
    if (response == nullptr) {
        return;
    }
    RemovePending(response->GetTransactionId());
    // A callback may release itself (or another) while being called.
    std::vector<IMirelEngInterfaceCb*> callbacks = callbacks_;
    for (IMirelEngInterfaceCb* callback : callbacks) {
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) {
            callback->RequestComplete(type, response);
        }
    }
    delete response;
}

const CMirelEngInterface::PendingRequest* CMirelEngInterface::FindPending(int transactionId) const {
    for (const PendingRequest& entry : pending_) {
        if (entry.transactionId == transactionId) {
            return &entry;
        }
    }
    return nullptr;
}

void CMirelEngInterface::RemovePending(int transactionId) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->transactionId == transactionId) {
            Qel::Io::File::Remove(it->filePath);
            pending_.erase(it);
            return;
        }
    }
}
