#pragma once
// A store (XML) request: POSTs the content of its request file to the
// configured store server and names "response_<tId>.xml" in the document
// folder as its response path. Owned by the engine (in-flight map) and, as
// copies, by the dispatcher queue and the HTTP connection. Main thread.

#include "net/CMirelNetHttpParamBase.h"

class CMirelConfiguration;

class CMirelNetHttpParamDoc : public CMirelNetHttpParamBase {
public:
    CMirelNetHttpParamDoc(TransactionId tId, const MIString& documentPath);
    CMirelNetHttpParamDoc(const CMirelNetHttpParamDoc& other);
    ~CMirelNetHttpParamDoc() override = default;

    CMirelNetHttpParamBase* CloneN() const override { return new CMirelNetHttpParamDoc(*this); }
    // The store server the settings choose (the staging servers included).
    static MIString StoreServerUrl(const CMirelConfiguration& config);
    // Host, Content-Type and Content-Length (the body's size).
    MIResult InitHttpHeader() override;
    // The whole request file becomes the body.
    MIResult InitHttpBody() override;

    MIString GetDocPath() const { return docPath_; }
    MIString GetRedirectionUrl() const { return redirectionUrl_; }
    void SetRedirectionUrl(const MIString& url) { redirectionUrl_ = url; }

    int retryCount = 0;

private:
    MIString docPath_;
    MIString redirectionUrl_;
};
