// The common observer's reactions to client notifications.

#include "JexClientObserver.h"

#include "JexCommonClientPlatformContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexDeviceAddressBook.h"
#include "JexDeviceStatusAPI.h"
#include "JexDeviceStatusAPI.h"
#include "JexIntArrayMap.h"
#include "JexLogger.h"
#include "JexString.h"

namespace {
constexpr uint32_t kWipeOrdered = 10;
constexpr uint32_t kServiceInitialised = 12;
constexpr uint32_t kSetMsisdn = 22;
constexpr uint32_t kMsisdnValidationRequested = 25;
constexpr uint32_t kPeriodicMsisdnValidation = 25;
}  // namespace

void JexCommonClientObserver::handleClientNotification(uint32_t id, const JexObject& value) {
  auto* platform = dynamic_cast<JexCommonClientPlatformContext*>(m_context);
  if (!platform) return;
  const JexIntArrayMap data = value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value) : JexIntArrayMap();
  if (id == kWipeOrdered) {
    // The server ordered a wipe: every account goes with its data.
    JexObliterate(platform);
  } else if (id == kServiceInitialised) {
    // A contacts service that started: its account's contacts are offered
    // to the relay again.
    if (data.getShort(1, 0) != JEX_CONTACTS_SERVICE_ID) return;
    const JexResult r = platform->startContactsResetTask(static_cast<uint8_t>(data.getInt(0, 0) & 0xFF), false, true);
    if (r != JEX_S_OK)
      if (JexLogger* log = JexLogger::getLogger("qxapi.common"))
        log->warning("failed to start contacts reset task. Err=%d", static_cast<int>(r));
  } else if (id == kSetMsisdn) {
    if (JexLogger* root = JexLogger::getRootLogger()) root->debug("Client is handling JEX_NOTIFY_SET_MSISDN");
    platform->onMsisdnValidationOverSmsComplete(data.get(1), JexString(data.get(26)));
  } else if (id == kMsisdnValidationRequested) {
    // Only an engine configured with a validation method validates.
    if (platform->getMSISDNValidationMethod() != 0) JexSendMSISDNValidation(platform);
  } else if (id == kPeriodicMsisdnValidation) {
    if (platform->getMSISDNValidationMethod() != 0) JexSendMSISDNValidation(platform);
  }
}
