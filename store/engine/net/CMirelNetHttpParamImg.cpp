/*
 * Turns an image URL into a GET parameter and a file name in the image folder. With staging on,
 * the URL is rewritten first, so server address, host and file name all come from the rewritten
 * one. The name depends on the URL alone, which lets a copy work out the same path again.
 */
#include "net/CMirelNetHttpParamImg.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"

using Qel::Base::String;

const char* const CMirelNetHttpParamImg::PRODUCTION_IMG_HOST = "img.norwendapps.com";
const char* const CMirelNetHttpParamImg::STAGING_IMG_BASE_URL = "http://10.120.4.21/";

namespace {

CMirelConfiguration* Config() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

std::string StagingUrl(const std::string& url) {
    std::string host = CMirelNetHttpParamImg::PRODUCTION_IMG_HOST;
    std::size_t at = url.find(host);
    // A URL without the production host, or one that begins with it and so has no scheme, passes
    // unchanged.
    if (at == std::string::npos || at == 0) {
        return url;
    }
    // With the host found at 7 and 19 characters long, rest is 27, the first character of the path
    // after the slash. A URL that ends at the host gives the bare staging address.
    std::size_t rest = at + host.size() + 1;   // skips the "/" after the host
    return std::string(CMirelNetHttpParamImg::STAGING_IMG_BASE_URL) + (rest < url.size() ? url.substr(rest) : "");
}

}  // namespace

CMirelNetHttpParamImg::CMirelNetHttpParamImg(TransactionId tId, const MIString& imageUrl) : imgUrl_(imageUrl) {
    CMirelConfiguration* config = Config();
    if (config && config->GetStagingEnable()) {
        imgUrl_ = String::FromUtf8(StagingUrl(imgUrl_.ToUtf8()));
    }
    transactionId = tId;
    serverUrl_ = imgUrl_;
    kind = EMIRELNET_HTTP_REQ_IMG;
    method_ = Qel::Net::Http::NET_HTTP_METHOD_GET;
    DecideRespPath();
    InitHostAddr();
    InitHttpHeader();
}

CMirelNetHttpParamImg::CMirelNetHttpParamImg(const CMirelNetHttpParamImg& other)
    : CMirelNetHttpParamBase(other), imgUrl_(other.imgUrl_) {
    // When this fails, the path copied by the base class stays.
    DecideRespPath();
}

MIString CMirelNetHttpParamImg::SafeFileName(const MIString& url) {
    std::string text = url.ToUtf8();
    std::size_t slash = text.rfind('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // The test runs on UTF-8 bytes, so a two-byte letter becomes two underscores. "a/b.png?v=2"
    // gives "b.png_v_2", and a URL that ends in a slash gives an empty name.
    for (char& c : name) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
        if (!safe) {
            c = '_';
        }
    }
    if (name.empty() || name == "." || name == "..") {
        return MIString();
    }
    return String::FromUtf8(name);
}

MIResult CMirelNetHttpParamImg::DecideRespPath() {
    if (imgUrl_.IsEmpty()) {
        return E_FAILURE;
    }
    MIString name = SafeFileName(imgUrl_);
    CMirelConfiguration* config = Config();
    if (name.IsEmpty() || config == nullptr) {
        return E_FAILURE;
    }
    MIString path = config->GetImgFolder();
    path.Append(name);
    respPath_ = path;
    return E_SUCCESS;
}
