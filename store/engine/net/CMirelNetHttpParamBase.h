#pragma once
// One transfer of the store engine: where it goes (server URL, host, secure
// flag), how (method, header, body), what it is (kind, transaction id) and
// where its result lands (response path). The engine keeps one per request
// in its in-flight map; the HTTP connection and the dispatcher thread work
// on deep copies. Owns its body and header. Main thread, except that the
// dispatcher thread moves copies between its queue and a user event.

#include <cstdint>
#include <memory>

#include "MirelTypes.h"
#include "net/MirelNetTypes.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpTypes.h"

class CMirelNetHttpParamBase : public Qel::Base::Object {
public:
    static const char* const DEFAULT_RESP_PATH;   // "/Home/test/dummy.bin"

    CMirelNetHttpParamBase();
    CMirelNetHttpParamBase(const CMirelNetHttpParamBase& other);
    CMirelNetHttpParamBase& operator=(const CMirelNetHttpParamBase&) = delete;
    ~CMirelNetHttpParamBase() override;

    // A deep copy of the same kind.
    virtual CMirelNetHttpParamBase* CloneN() const = 0;

    virtual MIResult InitHttpHeader();
    virtual MIResult InitHostAddr();
    virtual MIResult InitHttpBody();

    void SetTransactionId(TransactionId tId) { transactionId = tId; }
    MIString GetServerUrl() const { return serverUrl_; }
    void SetServerUrl(const MIString& url) { serverUrl_ = url; }
    MIString GetHost() const { return host_; }
    void SetHost(const MIString& host) { host_ = host; }
    MIString GetRespPath() const { return respPath_; }
    void SetRespPath(const MIString& path) { respPath_ = path; }
    Qel::Net::Http::HttpHeader* GetHttpHeader() const { return header_.get(); }
    void SetHttpHeader(Qel::Net::Http::HttpHeader* header) { header_.reset(header); }
    Qel::Base::ByteBuffer* GetHttpBody() const { return body_.get(); }
    void SetHttpBody(Qel::Base::ByteBuffer* body) { body_.reset(body); }
    Qel::Net::Http::NetHttpMethod GetMethod() const { return method_; }
    bool IsSecureConnection() const { return secure_; }
    // On: every "http://" of the server URL becomes "https://".
    void SetSecureConnection(bool on);

    // Read directly by the engine, the thread and the connection.
    TransactionId transactionId = 0;
    EMirelNetHttpReqType kind = EMIRELNET_HTTP_REQ_NONE;
    // How long the transaction may hear nothing before it is given up, in
    // ms; 0: the platform's idle time-out.
    long idleTimeoutMs = 0;

protected:
    MIResult InitCommonHeaderFields();

    MIString serverUrl_;
    Qel::Net::Http::NetHttpMethod method_ = Qel::Net::Http::NET_HTTP_METHOD_GET;
    MIString host_;
    MIString respPath_;
    std::unique_ptr<Qel::Base::ByteBuffer> body_;
    std::unique_ptr<Qel::Net::Http::HttpHeader> header_;
    bool secure_ = false;
};
