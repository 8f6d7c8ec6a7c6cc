/*
 * Holds the state shared by the transfer kinds and derives the host and the common header fields
 * from the server URL. A derived constructor fills in serverUrl_, then calls InitHostAddr() and
 * after it InitHttpHeader(), which reads host_. Copies duplicate body and header, so each
 * parameter can be deleted on its own.
 */
#include "net/CMirelNetHttpParamBase.h"

#include "util/MirelLog.h"

using Qel::Base::String;
using Qel::Net::Http::HttpHeader;

const char* const CMirelNetHttpParamBase::DEFAULT_RESP_PATH = "/Home/test/dummy.bin";

CMirelNetHttpParamBase::CMirelNetHttpParamBase() : respPath_(DEFAULT_RESP_PATH), header_(new HttpHeader()) {}

CMirelNetHttpParamBase::CMirelNetHttpParamBase(const CMirelNetHttpParamBase& other)
    : Qel::Base::Object(),
      transactionId(other.transactionId),
      kind(other.kind),
      idleTimeoutMs(other.idleTimeoutMs),
      serverUrl_(other.serverUrl_),
      method_(other.method_),
      host_(other.host_),
      respPath_(other.respPath_),
      header_(other.header_ ? new HttpHeader(*other.header_) : new HttpHeader()),
      secure_(other.secure_) {
    // A body that cannot be copied leaves the new object with a null body_, not with a half-built
    // buffer.
    if (other.body_) {
        body_.reset(new Qel::Base::ByteBuffer());
        if (body_->Construct(*other.body_) != E_SUCCESS) {
            body_.reset();
        }
    }
}

CMirelNetHttpParamBase::~CMirelNetHttpParamBase() = default;

MIResult CMirelNetHttpParamBase::InitCommonHeaderFields() {
    if (!header_) {
        return E_FAILURE;
    }
    // Clearing first lets the header be built again without doubling its fields.
    header_->RemoveAll();
    MIResult r = header_->AddField(String("Host"), host_);
    if (r != E_SUCCESS) {
        return r;
    }
    return header_->AddField(String("Content-Type"), String("text/xml"));
}

MIResult CMirelNetHttpParamBase::InitHttpHeader() {
    return InitCommonHeaderFields() == E_SUCCESS ? E_SUCCESS : E_FAILURE;
}

MIResult CMirelNetHttpParamBase::InitHostAddr() {
    // The authority: what stands between the second and the third "/".
    std::string url = serverUrl_.ToUtf8();
    std::string host;
    int slashes = 0;
    for (char c : url) {
        if (c == '/') {
            if (++slashes == 3) {
                break;
            }
            continue;
        }
        if (slashes == 2) {
            host.push_back(c);
        }
    }
    host_ = String::FromUtf8(host);
    return E_SUCCESS;
}

MIResult CMirelNetHttpParamBase::InitHttpBody() {
    return E_SUCCESS;
}

void CMirelNetHttpParamBase::SetSecureConnection(bool on) {
    secure_ = on;
    if (!on) {
        return;
    }
    // The replacement runs on a copy, so a failure leaves serverUrl_ untouched.
    String url = serverUrl_;
    if (url.Replace(String("http://"), String("https://")) != E_SUCCESS) {
        MIREL_LOG("[NET]Fail to replace serverUrl HTTP to HTTPS");
        return;
    }
    serverUrl_ = url;
}
