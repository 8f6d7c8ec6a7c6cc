/*
 * Supplies the phone and brand texts for billing commands and turns a command's outcome into the
 * end of a client task. The texts come through one profile lookup that answers null for anything
 * missing or of the wrong type, and each getter then applies its own fallback. The two callbacks
 * look the task up by token and leave it alone when it is gone or already done, so a repeated
 * outcome does not finish it twice. The context is fetched from the manager on each call and may
 * be null.
 */
#include "JexClientBillingHandler.h"

#include "JexClientConfig.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexClientTaskProcessor.h"
#include "JexClientTransportManager.h"
#include "JexLogger.h"

namespace {
constexpr unsigned long kNocId = 15;
constexpr int32_t kProfileMsisdn = 105;
constexpr int32_t kProfileMin = 112;
constexpr int32_t kProfileBrand = 152;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

// An empty stored text counts as absent, so the getters move on to their fallback for it.
bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }
}  // namespace

// The base class is built from the manager's multiplexer and settings, so the manager must be
// non-null and have both ready by now.
JexClientBillingHandler::JexClientBillingHandler(JexClientTransportManager* manager)
    : JexBillingContentHandler(manager->getMultiplexer(), manager->getTransportSettings(), kNocId),
      m_manager(manager) {}

JexString JexClientBillingHandler::profileText(int32_t key) const {
  JexClientContext* context = m_manager->getContext();
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  const JexObject stored = config ? config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  // The stored value is checked to be an int map before it is wrapped as one. A missing context or
  // config ends here too, as a null object.
  if (stored.getType() != JEX_TYPE_INT_MAP) return JexString(JexObject());
  const JexObject value = JexIntArrayMap(stored).get(key);
  return value.getType() == JEX_TYPE_STRING ? JexString(value) : JexString(JexObject());
}

// The configured number is returned as stored, even when empty, so callers must cope with both an
// empty and a null result.
JexString JexClientBillingHandler::getPlatformMSISDN() {
  const JexString own = profileText(kProfileMsisdn);
  if (hasText(own)) return own;
  JexClientContext* context = m_manager->getContext();
  JexClientConfig* config = context ? context->getConfig() : nullptr;
  const JexObject configured = config ? config->getValue(JEX_CFG_PHONE_NUMBER) : JexObject();
  return configured.getType() == JEX_TYPE_STRING ? JexString(configured) : JexString(JexObject());
}

JexString JexClientBillingHandler::getPlatformMIN() {
  const JexString min = profileText(kProfileMin);
  // The fallback includes the configured phone number, since it goes through the whole MSISDN
  // lookup.
  return hasText(min) ? min : getPlatformMSISDN();
}

JexString JexClientBillingHandler::getBrandName() {
  const JexString brand = profileText(kProfileBrand);
  return hasText(brand) ? brand : JexString(u"default");
}

void JexClientBillingHandler::billingCommandCompletedCallback(void* token, const JexIntArrayMap& response) {
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByToken(token) : nullptr;
  if (!task || task->isDone()) return;
  // The deep clone gives the task response data of its own, independent of the record passed to
  // this callback.
  tasks->finishTask(task, JEX_TASK_STATE_DONE, response.isNull() ? JexObject() : JexObject(response.deepClone()),
                    JexError());
}

// A null error means that billing was stopped, not that it failed: the task then ends as done,
// without response data. Any other error ends it in the error state and is handed on with it.
void JexClientBillingHandler::billingCommandFailedCallback(void* token, const JexError& error) {
  JexLogger* l = log();
  if (l) {
    if (error.isNull())
      l->info("Process billing stopped");
    else
      l->error("Process billing failed error is %ws", error.toString().c_str());
  }
  JexClientContext* context = m_manager->getContext();
  JexClientTaskProcessor* tasks = context ? context->getTaskProcessor() : nullptr;
  JexClientTask* task = tasks ? tasks->getTaskByToken(token) : nullptr;
  if (!task || task->isDone()) {
    if (l) l->info("In billingCommandFailedCallback but there was no pending task to mark complete");
    return;
  }
  if (error.isNull())
    tasks->finishTask(task, JEX_TASK_STATE_DONE, JexObject(), JexError());
  else
    tasks->finishTask(task, JEX_TASK_STATE_ERROR, JexObject(), error);
}
