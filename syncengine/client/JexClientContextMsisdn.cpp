// Validation of the phone's number (MSISDN): the engine proves its number
// by sending its own relay address, scrambled and Base64-encoded, by SMS to
// the operator's validation number or by an HTTPS request to the validation
// URL, whose answer names the number. Until a required validation succeeds
// the relay's connectors stay closed. The validation URL must be HTTPS
// (the platform checks certificate and host); redirects are followed only
// to HTTPS and at most five times. Numbers are logged by their last four
// digits only, the URL without its access key.

#include "JexBase64Streams.h"
#include "JexClientAccount.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexCommonClientHTTPClient.h"
#include "JexDeviceConnectionAPI.h"
#include "JexDeviceInformation.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexPortStrings.h"
#include "JexSecurityUtils.h"

namespace {
constexpr uint8_t kMethodSms = 1;
constexpr uint8_t kMethodHttp = 2;
// The scramble byte when no random source exists; the token carries it.
constexpr uint8_t kDefaultScrambleByte = 0x5A;
constexpr int32_t kErrorValidationFailed = 2099;
constexpr int32_t kErrorTimedOut = 105;
constexpr int32_t kResultError = 1;
constexpr int32_t kResultMsisdn = 26;
constexpr int32_t kMaxRedirects = 5;
// Redirects followed so far, kept in the task's request.
constexpr int32_t kRequestRedirects = 1;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

JexString withoutSecrets(const JexString& text) {
  JexString shown(text.isNull() ? u"" : text.c_str());
  JexClientContext::replaceSecureKeyWithStars(shown);
  return shown;
}

JexString replaced(const JexString& text, char16_t from, const char16_t* to) {
  JexString out;
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    if (text.c_str()[i] == from) out.append(to);
    else out.append(text.c_str()[i]);
  }
  return out;
}
}  // namespace

void JexClientContext::setMSISDNValidationParameters(bool blocksUsage, bool atStartup, uint8_t method, int periodicHours,
                                                     int timeoutMinutes, const JexString& phoneNumber,
                                                     const JexString& url, const JexString& keyword) {
  if (JexLogger* l = log())
    l->debug("setting msisdn validation parameters: bBlocksUsage=%d, bValidationRequiredAtStartup=%d, "
             "validationMethod=%d, nPeriodicCheckIntervalInHours=%d, nValidationTimeoutInMinutes=%d, "
             "sValidationPhonenumber=%ws, sValidationUrl=%ws, sValidationKeyword=%ws",
             blocksUsage ? 1 : 0, atStartup ? 1 : 0, static_cast<int>(method), periodicHours, timeoutMinutes,
             phoneNumber.isNull() ? u"" : phoneNumber.c_str(), withoutSecrets(url).c_str(),
             keyword.isNull() ? u"" : keyword.c_str());
  m_msisdnBlocksUsage = blocksUsage;
  m_msisdnAtStartup = atStartup;
  m_msisdnValidationMethod = method;
  m_msisdnPeriodicHours = periodicHours;
  m_msisdnTimeoutMinutes = timeoutMinutes;
  m_msisdnPhoneNumber = phoneNumber;
  m_msisdnUrl = url;
  m_msisdnKeyword = keyword;
  if (blocksUsage) setConnectionToConnectorsAllowed(false);
}

void JexClientContext::sendMSISDNValidation(unsigned long delayMs) {
  JexClientTask* running = getTaskByType(JEX_TASK_SEND_MSISDN_VALIDATION, JEX_TASK_STATE_ANY);
  if (running && !running->isDone()) return;
  if (taskTypeRequiresConnection(JEX_TASK_SEND_MSISDN_VALIDATION)) {
    delayMs = 0;
    JexConnectionEnableConnectivity(this, false, true);
  }
  addLocalAsyncTask(JEX_TASK_SEND_MSISDN_VALIDATION, JexObject(), static_cast<uint32_t>(delayMs), true);
}

void JexClientContext::startMSISDNValidationPeriodicCheckTask() {
  if (m_msisdnPeriodicHours == 0) return;
  JexClientTask* running = getTaskByType(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JEX_TASK_STATE_ANY);
  if (running && !running->isDone()) return;
  const JexDateTime when(JexDateTime::now(true).getValue() + static_cast<int64_t>(m_msisdnPeriodicHours) * 3600000);
  addLocalAsyncTaskAbs(JEX_TASK_MSISDN_VALIDATION_TIMEOUT_CHECK, JexObject(), when, true);
  if (JexLogger* l = log()) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    when.getDateComponents(&year, &month, &day, &hour, &minute, &second, &millis, nullptr);
    l->info("Scheduled next MSISDN validation at %d-%d-%d %d:%d:%d,%d", year, month, day, hour, minute, second, millis);
  }
}

JexString JexClientContext::encodeAddress(const JexTransportAddress& address) {
  uint8_t bytes[9];
  JexSecurityUtils* security = m_transportManager ? m_transportManager->getSecurityUtils() : nullptr;
  const JexBlob random = security ? security->getRandomData(1) : JexBlob();
  if (random.isNull() || random.getSize() < 1) {
    if (JexLogger* l = log()) l->warning("JexSecurityUtils not available, using default value for encoding");
    bytes[0] = kDefaultScrambleByte;
  } else {
    bytes[0] = random.getData()[0];
  }
  // The two words big-endian, as the address serialises itself.
  const uint32_t words[2] = {address.getNOCIdInstanceId(), address.getHostId()};
  for (int w = 0; w < 2; ++w)
    for (int b = 0; b < 4; ++b)
      bytes[1 + w * 4 + b] = static_cast<uint8_t>((words[w] >> (24 - 8 * b)) & 0xFF) ^ bytes[0];
  JexString token;
  const char* alphabet = JexBase64OutputStream::s_base64Lookup;
  for (int i = 0; i < 9; i += 3) {
    const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) token.append(static_cast<char16_t>(alphabet[(group >> shift) & 0x3F]));
  }
  return token;
}

JexResult JexClientContext::makeMSISDNValidation(uint8_t method, unsigned long taskId) {
  JexLogger* l = log();
  JexClientTransportSettings* settings = m_transportManager ? m_transportManager->getTransportSettings() : nullptr;
  const JexTransportAddress local = settings ? settings->getLocalAddress() : JexTransportAddress();
  const JexTransportAddress address(local.getNOCId(), local.getHostId(), 0);
  if (method == kMethodSms) {
    JexString text(m_msisdnKeyword.isNull() ? u"" : m_msisdnKeyword.c_str());
    text.append(u" ");
    text.append(encodeAddress(address));
    if (l) l->info("Sending SMS validation string %ws", text.c_str());
    return sendSMSPlat(m_msisdnPhoneNumber, text);
  }
  if (method != kMethodHttp) return JEX_S_OK;
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  if (device && !device->hasNetworkCoverage()) {
    if (l) l->warning("Cancel sending HTTP validation string due to no network");
    return JEX_E_FAILED;
  }
  if (!isHttpsUrl(m_msisdnUrl)) {
    if (l) l->warning("msisdn validation url is not https - not sending");
    return JEX_E_UNSUPPORTED;
  }
  JexString url(m_msisdnUrl.c_str());
  url.append(replaced(replaced(encodeAddress(address), u'+', u"%2B"), u'/', u"%2F"));
  if (l) l->info("Sending HTTP validation string %ws", withoutSecrets(url).c_str());
  JexHTTPTransaction transaction = addNewHTTPTransaction(url, taskId);
  const JexResult sent = m_httpClient ? m_httpClient->makeRequest(transaction) : JEX_E_INVALID_STATE;
  if (JexFailed(sent)) removeHTTPTransaction(transaction.getTransactionId());
  return sent;
}

JexError JexClientContext::parseErrorCodeFromHttpMessage(const JexHTTPResponse& response, JexResult& result) {
  if (JexLogger* l = log()) l->fineTrace("Resolving errorcode from MSISDN HTTP request");
  const JexString body = response.isNull() ? JexString() : response.getMessageBody();
  const int32_t at = body.isNull() ? -1 : body.find(u"ErrorCode:");
  if (at < 0) {
    result = JEX_E_INVALID_PARAMETER;
    return JexError(JEX_E_INVALID_PARAMETER);
  }
  return JexError(dwm_wtoi(body.c_str() + at + 10));
}

JexString JexClientContext::parseMSISDNFromHttpMessage(const JexHTTPResponse& response, JexResult& result) {
  const JexString body = response.isNull() ? JexString() : response.getMessageBody();
  const int32_t end = body.isNull() ? -1 : body.find(u'\n');
  if (end < 0) {
    result = JEX_E_INVALID_PARAMETER;
    return JexString(u"");
  }
  result = JEX_S_OK;
  return body.substring(0, static_cast<uint32_t>(end));
}

void JexClientContext::pingAllEndpoints() {
  for (uint32_t i = 0; JexClientAccount* account = getAccountByIndex(i, false, false); ++i) account->pingEndpoint(false);
}

void JexClientContext::processMSISDNValidation(JexClientTask* task) {
  const JexResult sent = makeMSISDNValidation(m_msisdnValidationMethod, task->getTaskId());
  if (sent != JEX_S_OK) {
    // The waiting client learns the validation's failure, not a success.
    finishTask(task, JEX_TASK_STATE_FAILED, JexObject(),
               JexError(kErrorValidationFailed, sent, JexString(u"the msisdn validation could not be sent")));
    return;
  }
  // An SMS refused at once has already ended the task.
  if (task->getTaskState() == JEX_TASK_STATE_SUCCEEDED || task->isDone()) return;
  if (m_msisdnTimeoutMinutes < 1) {
    task->updateTaskState(JEX_TASK_STATE_WAITING);
    return;
  }
  taskInProgress(task, static_cast<uint32_t>(m_msisdnTimeoutMinutes) * 60000u, true);
}

void JexClientContext::completeMSISDNValidation(JexClientTask* task) {
  JexLogger* l = log();
  const uint8_t method = m_msisdnValidationMethod;
  if (task->getTaskState() != JEX_TASK_STATE_SUCCEEDED) {
    const int32_t code = task->getTaskState() == JEX_TASK_STATE_TIMED_OUT ? kErrorTimedOut : kErrorValidationFailed;
    if (l) l->warning("MSISDN validation task timed out");
    if (method == kMethodHttp) cancelHTTPTransactionsForTask(task->getTaskId());
    onMSISDNValidationCompletePlat(JexError(code), JexString(u""));
    return;
  }
  JexError error;
  JexString msisdn(u"");
  const JexObject data = task->getTaskResponseData();
  const JexIntArrayMap response = data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data) : JexIntArrayMap(1);
  if (method == kMethodSms) {
    const JexObject reported = response.get(1);
    const int32_t code = reported.getType() == JEX_TYPE_ERROR ? JexError(reported).getCode() : 0;
    error = JexError(code);
    const JexObject number = response.get(0);
    if (number.getType() == JEX_TYPE_STRING) msisdn = JexString(number);
    if (l) {
      if (code != 0) l->info("SMS MSISDN validation failed with error %d", code);
      else l->info("SMS MSISDN completed succesfully, resolved MSISDN %ws", maskIdentity(msisdn).c_str());
    }
  } else if (method == kMethodHttp) {
    completeHttpMSISDNValidation(task, error, msisdn);
    if (task->getTaskState() != JEX_TASK_STATE_SUCCEEDED) return;  // redirected: the task waits again
  } else {
    return;
  }
  JexIntArrayMap result(2);
  result.put(kResultError, error);
  result.put(kResultMsisdn, msisdn);
  task->setTaskResponseData(result);
  onMSISDNValidationCompletePlat(error, msisdn);
  if (method == kMethodHttp && error.getCode() == 0 && !m_connectionToConnectorsAllowed) {
    setConnectionToConnectorsAllowed(true);
    pingAllEndpoints();
  }
}

void JexClientContext::completeHttpMSISDNValidation(JexClientTask* task, JexError& error, JexString& msisdn) {
  JexLogger* l = log();
  const JexObject held = JexIntArrayMap(task->getTaskResponseData()).get(0);
  const JexHTTPTransaction transaction(held.getType() == JEX_TYPE_INT_MAP ? held : JexObject());
  if (!transaction.isNull()) removeHTTPTransaction(transaction.getTransactionId());
  const JexHTTPResponse response = transaction.isNull() ? JexHTTPResponse(JexObject()) : transaction.getResponse();
  int32_t code = kErrorValidationFailed;
  const int32_t status = response.isNull() ? 0 : response.getResponseStatusCode();
  if (status == 301 || status == 302 || status == 303 || status == 307) {
    const JexHTTPMessageHeader header = response.getHeader(JexString(u"Location"));
    const JexString location = header.isNull() ? JexString(JexObject()) : header.getValue();
    const JexObject request = task->getTaskRequestData();
    const int32_t followed = request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request).getInt(kRequestRedirects, 0) : 0;
    if (isHttpsUrl(location) && followed < kMaxRedirects) {
      JexIntArrayMap next(1);
      next.putInt(kRequestRedirects, followed + 1);
      task->setTaskRequestData(next);
      task->setTaskResponseData(JexObject());
      task->updateTaskState(JEX_TASK_STATE_WAITING);
      JexHTTPTransaction moved = addNewHTTPTransaction(location, task->getTaskId());
      if (m_httpClient && JexSucceeded(m_httpClient->makeRequest(moved))) return;
      removeHTTPTransaction(moved.getTransactionId());
      task->updateTaskState(JEX_TASK_STATE_SUCCEEDED);
    } else if (l) {
      l->warning("msisdn validation redirect refused");
    }
  } else if (status == 200) {
    JexResult parsed = JEX_S_OK;
    const JexError answered = parseErrorCodeFromHttpMessage(response, parsed);
    if (JexSucceeded(parsed)) {
      code = answered.getCode();
      if (code == 0) msisdn = parseMSISDNFromHttpMessage(response, parsed);
    }
  }
  error = JexError(code);
  if (l) {
    if (code != 0) l->info("HTTP MSISDN validation failed with error %d", code);
    else l->info("HTTP MSISDN completed succesfully, resolved MSISDN %ws", maskIdentity(msisdn).c_str());
  }
}
