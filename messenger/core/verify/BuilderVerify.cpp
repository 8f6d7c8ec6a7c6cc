/*
 * Creates a verification object on the heap and issues its first request before handing the
 * pointer back. A delegate must therefore be ready to take results as soon as it is passed in.
 */
#include "BuilderVerify.h"

#include "VerifyHttp.h"
#include "VerifyZkrKey.h"

VerifyHttp* BuilderVerify::BuilderVerfifyHttp() {
    auto* verify = new VerifyHttp();
    verify->InitHttpData();
    return verify;
}

VerifyHttp* BuilderVerify::BuilderVerfifyRegister(IHttpVerifyCallBack* delegate) {
    auto* verify = new VerifyHttp(delegate);
    verify->RegisterHttpData();
    return verify;
}

VerifyZkrKey* BuilderVerify::BuilderVerfifyZKR(IHttpVerifyCallBack* delegate) {
    auto* verify = new VerifyZkrKey(delegate);
    verify->GetZKR();
    return verify;
}

VerifyZkrKey* BuilderVerify::BuilderVerfifyGetKey(IHttpVerifyCallBack* delegate) {
    auto* verify = new VerifyZkrKey(delegate);
    verify->GetVersion();
    return verify;
}
