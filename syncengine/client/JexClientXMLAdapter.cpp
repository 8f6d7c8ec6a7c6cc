// The XML adapter base joins the client's observers when made.

#include "JexClientXMLAdapter.h"

#include "JexClientContext.h"
#include "JexClientSyncService.h"
#include "JexLogger.h"

JexClientXMLAdapter::JexClientXMLAdapter(JexClientContext* context) : m_context(context) {
  if (m_context) m_context->addClientObserver(this);
}

void JexClientXMLAdapter::registerSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    if (JexLogger* log = JexLogger::getLogger("XMLAdapter"))
      log->warning("JexClientXMLAdapter::registerSyncServiceHandlers(): NULL service ptr");
    return;
  }
  registerServiceHandlers(service);
}

void JexClientXMLAdapter::unregisterSyncServiceHandlers(JexClientSyncService* service) {
  if (!service) {
    if (JexLogger* log = JexLogger::getLogger("XMLAdapter"))
      log->warning("JexClientXMLAdapter::unregisterSyncServiceHandlers(): NULL service ptr");
    return;
  }
  unregisterServiceHandlers(service);
}
