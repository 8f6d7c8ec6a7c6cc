#include "JexDeviceSystemServices.h"

#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexLogger.h"

namespace {
JexResult unsupported(const char* service) {
  if (JexLogger* log = JexLogger::getLogger("qxapi.device")) log->info("%s is not available on this device", service);
  return JEX_E_UNSUPPORTED;
}
}  // namespace

JexResult JexInvokeSystemSrvcShowURLInBrowser(JexClientContext*, const JexString&) { return unsupported("the browser"); }
JexResult JexInvokeSystemSrvcMakeVoiceCall(JexClientContext*, const JexString&) { return unsupported("voice calling"); }
JexResult JexInvokeSystemSrvcSendSMS(JexClientContext*, const JexString&) { return unsupported("the SMS composer"); }
JexResult JexInvokeSystemSrvcOpenFileInViewer(JexClientContext*, const JexString&) { return unsupported("the file viewer"); }
JexResult JexInvokeSystemSrvcSetFastDormancyEnabled(JexClientContext*, bool) { return unsupported("fast dormancy"); }
bool JexHaveTimeZone(JexClientContext*) { return true; }
JexResult JexNotifyNetworkActivity(JexClientContext* context) {
  JexClientConnectionManager* manager = context ? context->getConnectionManager() : nullptr;
  if (manager) manager->notifyNetworkActivity();
  return JEX_S_OK;
}
