#include "JexDeviceClientSettingsAPI.h"

#include "JexAppender.h"
#include "JexClientContext.h"
#include "JexClientSettings.h"
#include "JexLogger.h"
#include "JexMutex.h"
#include "JexNumbers.h"

namespace {
const char16_t* const kLogAppenders[] = {u"FileAppender", u"JexZippingDailyRollingFileAppender"};

JexMutex* lockOf(JexClientContext* context) { return context ? context->getGlobalLockPtr() : nullptr; }

JexFileAppender* logFileAppender() {
  JexLogger* root = JexLogger::getRootLogger();
  if (!root) return nullptr;
  for (const char16_t* name : kLogAppenders)
    if (JexAppender* appender = root->getAppender(name)) return dynamic_cast<JexFileAppender*>(appender);
  return nullptr;
}

// A Short policy setting through its getter; the value stays as it was
// when none is stored.
JexResult readShort(JexClientContext* context, JexResult (JexClientContext::*getter)(int16_t&, bool&, bool&) const,
                    short& value, bool& flag0001, bool& defaultMark) {
  JexLock lock(lockOf(context));
  int16_t read = value;
  const JexResult r = context ? (context->*getter)(read, flag0001, defaultMark) : JEX_E_NOT_FOUND;
  value = read;
  return r;
}

unsigned long rootLevel() {
  JexLogger* root = JexLogger::getRootLogger();
  return root ? static_cast<unsigned long>(root->getLevel()) : 0;
}

// The stored level (property 14, else the older internal key).
bool storedLogLevel(JexClientContext* context, unsigned long& level, bool& forced, bool& isDefault) {
  forced = isDefault = false;
  int value = 0;
  if (!context || JexFailed(context->getLogLevel(value, forced, isDefault))) return false;
  level = static_cast<unsigned long>(value);
  return true;
}
}  // namespace

void* JexGetUserData(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return context ? context->getAppData() : nullptr;
}

JexResult JexOnAppResume(JexClientContext* context) {
  if (!context) return JEX_S_OK;
  // The transport makes its key pair when it first needs it: without a
  // store key the private key is never kept, and making the pair at every
  // resume would change the stored public key at every start.
  context->loadAccountInfo();
  // The context's resume loads the network settings and starts the device
  // observers before the platform's own steps.
  context->resume();
  return JEX_S_OK;
}

JexResult JexOnAppSuspend(JexClientContext* context) {
  JexLock lock(lockOf(context));
  return JEX_S_OK;
}

unsigned long JexGetLogLevel(JexClientContext* context, bool* flag0001, bool* defaultMark) {
  JexLock lock(lockOf(context));
  unsigned long level = 0;
  bool forced = false, isDefault = false;
  if (!storedLogLevel(context, level, forced, isDefault)) level = rootLevel();
  if (flag0001) *flag0001 = forced;
  if (defaultMark) *defaultMark = isDefault;
  return level;
}

unsigned long JexLoadLogLevel(JexClientContext* context) {
  JexLock lock(lockOf(context));
  unsigned long level = 0;
  bool forced = false, isDefault = false;
  if (storedLogLevel(context, level, forced, isDefault))
    if (JexLogger* root = JexLogger::getRootLogger()) root->setLevel(static_cast<JexLogLevel>(level));
  return rootLevel();
}

void JexSetLogLimit(JexClientContext* context, long bytes) {
  JexLock lock(lockOf(context));
  if (JexFileAppender* appender = logFileAppender()) appender->setMaxFileSize(static_cast<int32_t>(bytes));
}

long JexGetLogLimit(JexClientContext* context) {
  JexLock lock(lockOf(context));
  JexFileAppender* appender = logFileAppender();
  return appender ? appender->getMaxFileSize() : -1;
}

void JexClientSetPasswordProtection(JexClientContext* context, bool enabled, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setPasswordProtection(enabled, false, defaultMark, 0);
}

void JexClientSetPasswordType(JexClientContext* context, short type, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setPasswordType(type, false, defaultMark, 0);
}

void JexClientSetPasswordMinLength(JexClientContext* context, short length, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setPasswordMinLength(length, false, defaultMark, 0);
}

void JexClientSetPasswordLockDelay(JexClientContext* context, short delay, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setPasswordLockDelay(delay, false, defaultMark, 0);
}

void JexSetAllowLogTransfer(JexClientContext* context, bool allow, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setAllowLogTransfer(allow, false, defaultMark, 0);
}

void JexSetBarSenderList(JexClientContext* context, JexObjectList& senders, bool defaultMark) {
  JexLock lock(lockOf(context));
  if (context) context->setBarSenderList(senders, false, defaultMark);
}

JexResult JexClientGetPasswordProtection(JexClientContext* context, bool& enabled, bool& flag0001, bool& defaultMark) {
  JexLock lock(lockOf(context));
  return context ? context->getPasswordProtection(enabled, flag0001, defaultMark) : JEX_E_NOT_FOUND;
}

JexResult JexClientGetPasswordType(JexClientContext* context, short& type, bool& flag0001, bool& defaultMark) {
  return readShort(context, &JexClientContext::getPasswordType, type, flag0001, defaultMark);
}

JexResult JexClientGetPasswordMinLength(JexClientContext* context, short& length, bool& flag0001, bool& defaultMark) {
  return readShort(context, &JexClientContext::getPasswordMinLength, length, flag0001, defaultMark);
}

JexResult JexClientGetPasswordLockDelay(JexClientContext* context, short& delay, bool& flag0001, bool& defaultMark) {
  return readShort(context, &JexClientContext::getPasswordLockDelay, delay, flag0001, defaultMark);
}

int JexGetAllowLogTransfer(JexClientContext* context, bool& allow, bool& flag0001, bool& defaultMark) {
  JexLock lock(lockOf(context));
  bool value = allow;
  if (!context || JexFailed(context->getAllowLogTransfer(value, flag0001, defaultMark))) return 2;
  allow = value;
  return 0;
}

int JexGetBarSenderList(JexClientContext* context, JexObjectList& senders, bool& flag0001, bool& defaultMark) {
  JexLock lock(lockOf(context));
  JexObject list;
  if (!context || JexFailed(context->getBarSenderList(list, flag0001, defaultMark))) return 2;
  senders = JexObjectList(list);
  return 0;
}

void JexClientSetInactiveLowPrioritySyncOperation(JexClientContext* context, unsigned long seconds) {
  JexLock lock(lockOf(context));
  if (context) context->setInactiveLowPrioritySyncOperationMs(static_cast<uint32_t>(seconds * 1000ul));
}

void JexDeviceIsIdle(JexClientContext* context, long) {
  JexLock lock(lockOf(context));
  if (context) context->sendAnyServicesPendingSyncData();
}

void JexDeviceActivityDetected(JexClientContext* context, long) { JexLock lock(lockOf(context)); }
