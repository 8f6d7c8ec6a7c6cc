/*
 * Builds the POST for a store request from a file on disk: server address from the settings, body
 * from the file, header from both. The steps depend on each other, since the header needs the
 * parsed host and the length of the loaded body. The constructor reports no step's failure, so a
 * file that cannot be read shows as a null body.
 */
#include "net/CMirelNetHttpParamDoc.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"

using Qel::Base::String;

MIString CMirelNetHttpParamDoc::StoreServerUrl(const CMirelConfiguration& config) {
    if (!config.GetStagingEnable()) {
        return config.GetHostAddr();
    }
    // Mini mode is asked before free store, so it wins when both are on.
    if (config.GetMiniMode()) {
        return config.GetStgUdcDocAddr();
    }
    if (config.GetFreeStore()) {
        return config.GetStgFreeDocAddr();
    }
    return config.GetDocHostAddr();
}

CMirelNetHttpParamDoc::CMirelNetHttpParamDoc(TransactionId tId, const MIString& documentPath) : docPath_(documentPath) {
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    if (config) {
        serverUrl_ = StoreServerUrl(*config);
    }
    kind = EMIRELNET_HTTP_REQ_DOC;
    method_ = Qel::Net::Http::NET_HTTP_METHOD_POST;
    transactionId = tId;
    InitHostAddr();
    // The body must be loaded before the header is built, because InitHttpHeader() fails when
    // body_ is null.
    InitHttpBody();
    InitHttpHeader();
    if (config) {
        respPath_ = config->GetDocFolder();
        respPath_.Append("response_");
        respPath_.Append(Qel::Base::Integer::ToString(tId));
        respPath_.Append(".xml");
    }
    if (!host_.IsEmpty()) {
        MIREL_LOG("[MIRELNET]DOC host addr = %s", host_.ToUtf8().c_str());
    }
    if (!serverUrl_.IsEmpty()) {
        MIREL_LOG("[MIRELNET]DOC serverUrl addr = %s", serverUrl_.ToUtf8().c_str());
    }
}

CMirelNetHttpParamDoc::CMirelNetHttpParamDoc(const CMirelNetHttpParamDoc& other)
    : CMirelNetHttpParamBase(other), retryCount(other.retryCount), docPath_(other.docPath_) {
    // The header is rebuilt from the copied body, so Content-Length matches what this object
    // holds.
    InitHttpHeader();
}

MIResult CMirelNetHttpParamDoc::InitHttpHeader() {
    MIResult r = InitCommonHeaderFields();
    if (r != E_SUCCESS) {
        return r;
    }
    if (!body_) {
        return E_FAILURE;
    }
    // The capacity equals the file size because InitHttpBody() constructs the buffer with exactly
    // that many bytes.
    return header_->AddField(String("Content-Length"), Qel::Base::Integer::ToString(body_->GetCapacity()));
}

MIResult CMirelNetHttpParamDoc::InitHttpBody() {
    Qel::Io::File file;
    MIResult r = file.Construct(docPath_, String("r"));
    if (r != E_SUCCESS) {
        return r;
    }
    Qel::Io::FileAttributes attributes;
    r = Qel::Io::File::GetAttributes(docPath_, attributes);
    if (r != E_SUCCESS) {
        return r;
    }
    int size = static_cast<int>(attributes.GetFileSize());
    std::unique_ptr<Qel::Base::ByteBuffer> body(new Qel::Base::ByteBuffer());
    r = body->Construct(size);
    if (r != E_SUCCESS) {
        return r;
    }
    if (size > 0) {
        r = file.Read(*body);
        if (r != E_SUCCESS) {
            return r;
        }
        // The position after the read is the number of bytes received. A 300-byte file that yields
        // 200 ends in E_IO, and body_ keeps its earlier value.
        if (body->GetPosition() != size) {
            return E_IO;
        }
    }
    // Flipping moves the position back to 0 and sets the limit to the bytes read, so the sender
    // reads from the start.
    body->Flip();
    body_ = std::move(body);
    return E_SUCCESS;
}
