#pragma once
// Entry points that create a verification object, start it and return it.
// The objects delete themselves; keep a returned pointer only to cut the
// link (VerifyZkrKey::RemoveDelegate).

class IHttpVerifyCallBack;
class VerifyHttp;
class VerifyZkrKey;

class BuilderVerify {
public:
    BuilderVerify() = delete;
    static VerifyHttp* BuilderVerfifyHttp();
    static VerifyHttp* BuilderVerfifyRegister(IHttpVerifyCallBack* delegate);
    static VerifyZkrKey* BuilderVerfifyZKR(IHttpVerifyCallBack* delegate);
    static VerifyZkrKey* BuilderVerfifyGetKey(IHttpVerifyCallBack* delegate);
};
