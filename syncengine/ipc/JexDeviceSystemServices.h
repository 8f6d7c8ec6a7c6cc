#pragma once
// The phone services of the device API that local applications ask for
// through the "Device" adapter. This platform offers no browser, dialler,
// SMS composer, file viewer or fast-dormancy switch to the engine, so those
// answer "Unsupported"; time zones are supported.

#include "JexResult.h"
#include "JexString.h"

class JexClientContext;

JexResult JexInvokeSystemSrvcShowURLInBrowser(JexClientContext* context, const JexString& url);
JexResult JexInvokeSystemSrvcMakeVoiceCall(JexClientContext* context, const JexString& number);
JexResult JexInvokeSystemSrvcSendSMS(JexClientContext* context, const JexString& text);
JexResult JexInvokeSystemSrvcOpenFileInViewer(JexClientContext* context, const JexString& path);
JexResult JexInvokeSystemSrvcSetFastDormancyEnabled(JexClientContext* context, bool enabled);
bool JexHaveTimeZone(JexClientContext* context);
// The data link saw traffic: the connection manager counts it as activity;
// 0. Takes no lock.
JexResult JexNotifyNetworkActivity(JexClientContext* context);
