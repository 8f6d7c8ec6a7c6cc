#include "IHttpCallBack.h"

#include "QMRSystemUtil.h"

IHttpCallBack::IHttpCallBack() { QMRSystemUtil::SetNewHttpCallback(this); }

IHttpCallBack::~IHttpCallBack() { QMRSystemUtil::ResetNewHttpCallback(this); }
