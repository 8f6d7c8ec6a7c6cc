// The two lookups the client context makes over HTTPS instead of the relay:
// the service directory, whose answer can move the device to another relay
// (only an answer that came over HTTPS), and the mail-server settings of an
// e-mail address's domain. Query values are percent-encoded; logged URLs
// show no access key, password or more of an identity than its last four
// digits. Redirects are followed to HTTPS only, at most five times.

#include <memory>
#include <string>

#include "JexClientConfig.h"
#include "JexClientConnectionManager.h"
#include "JexClientContext.h"
#include "JexClientTransportManager.h"
#include "JexClientTransportSettings.h"
#include "JexCommonClientHTTPClient.h"
#include "JexDeviceInformation.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexResourceManager.h"
#include "JexStringEncoding.h"
#include "JexUrl.h"
#include "JexXMLParser.h"

namespace {
constexpr uint32_t kSettingDirectoryUrl = 26;
constexpr uint32_t kSettingIspLookupUrl = 27;
constexpr uint32_t kAnswerWaitMs = 60000;
constexpr int32_t kMaxRedirects = 5;
constexpr uint8_t kReasonRelayMoved = 0;
// The lookup services' access key; a setting, this its default.
const char16_t kDefaultSecureKey[] = u"QLk7r2Vx9mN4pT";
// Redirects followed so far, kept in the task's request beside the URL.
constexpr int32_t kRequestUrl = 0;
constexpr int32_t kRequestRedirects = 1;

// Keys of the mail-server answer.
constexpr int32_t kIspDomain = 0x101016;
constexpr int32_t kIspIncoming = 0x101017;
constexpr int32_t kIspOutgoing = 0x101018;
constexpr int32_t kIspHostname = 0x10101A;
constexpr int32_t kIspPort = 0x10101B;
constexpr int32_t kIspProtocol = 0x10101C;
constexpr int32_t kIspStartTls = 0x10101D;
constexpr int32_t kIspLastUpdate = 0x10101E;
constexpr int32_t kIspSmtpAuth = 0x10101F;
constexpr int32_t kIspSmtpUser = 0x101009;
constexpr int32_t kIspSmtpPassword = 0x101008;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }

// The lookup services' access key: the setting, else its default.
JexString lookupAccessKey(JexResourceManager* resources) {
  return resources ? resources->getString("settings", "lookup_secure_key", kDefaultSecureKey)
                   : JexString(kDefaultSecureKey);
}

void setArg(JexUrl& url, JexUrl& shown, const char16_t* name, const JexString& value, bool identity) {
  if (value.isNull()) return;
  url.setQueryArg(name, value.c_str());
  shown.setQueryArg(name, identity ? JexClientContext::maskIdentity(value).c_str() : value.c_str());
}

// The leading decimal number of the text (an optional sign, then digits);
// 0 without one.
int64_t decimal(const JexString& text) {
  const uint32_t length = text.isNull() ? 0 : text.getLength();
  uint32_t i = 0;
  while (i < length && text.c_str()[i] == u' ') ++i;
  const bool negative = i < length && text.c_str()[i] == u'-';
  if (i < length && (text.c_str()[i] == u'-' || text.c_str()[i] == u'+')) ++i;
  uint64_t value = 0;
  for (; i < length && text.c_str()[i] >= u'0' && text.c_str()[i] <= u'9'; ++i)
    value = value * 10 + static_cast<uint64_t>(text.c_str()[i] - u'0');
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

JexString childText(const JexXMLElement* parent, const char16_t* name) {
  const JexXMLElement* child = parent ? parent->getChild(name, true) : nullptr;
  return child ? child->getContent() : JexString(JexObject());
}

// A response body parsed as UTF-8 XML; root() is null when it is not XML.
class ParsedBody {
 public:
  explicit ParsedBody(const JexString& body) {
    if (!hasText(body)) return;
    JexResult converted = JEX_S_OK;
    const JexNarrowString utf8 = body.getNonUnicodeChars(JexStringEncoding::UTF8, &converted);
    if (JexFailed(converted)) return;
    m_bytes.assign(utf8.c_str(), utf8.getLength());
    m_encoding.reset(JexStringEncoding::getStringEncoding(JexStringEncoding::UTF8));
    m_input.reset(new JexMemoryBufferInputStream(reinterpret_cast<const uint8_t*>(m_bytes.data()),
                                                 static_cast<uint32_t>(m_bytes.size())));
    m_parser.reset(new JexXMLParser(m_input.get(), m_encoding.get(), false, true, false));
  }
  const JexXMLElement* root() const { return m_parser && !m_parser->failed() ? m_parser->getRootElement() : nullptr; }

 private:
  std::string m_bytes;
  std::unique_ptr<JexStringEncoding> m_encoding;
  std::unique_ptr<JexMemoryBufferInputStream> m_input;
  std::unique_ptr<JexXMLParser> m_parser;
};

JexIntArrayMap serverConfig(const JexXMLElement* server, bool outgoing) {
  JexIntArrayMap config(8);
  const JexString host = childText(server, u"hostname");
  if (!host.isNull()) config.put(kIspHostname, host);
  const JexString port = childText(server, u"port");
  if (!port.isNull()) config.putShort(kIspPort, static_cast<int16_t>(decimal(port)));
  const JexString protocol = childText(server, u"protocol");
  if (!protocol.isNull()) config.put(kIspProtocol, protocol);
  const JexString tls = childText(server, u"start-tls");
  if (!tls.isNull()) config.putBoolean(kIspStartTls, tls.equals(JexString(u"1")));
  const JexString updated = childText(server, u"last-updated");
  if (!updated.isNull()) config.put(kIspLastUpdate, JexDateTime(decimal(updated)));
  if (!outgoing) return config;
  const JexString auth = childText(server, u"smtp-auth");
  if (!auth.isNull()) config.putBoolean(kIspSmtpAuth, auth.equals(JexString(u"1")));
  const JexString user = childText(server, u"auth-user");
  if (!user.isNull()) config.put(kIspSmtpUser, user);
  const JexString password = childText(server, u"auth-password");
  if (!password.isNull()) config.put(kIspSmtpPassword, password);
  return config;
}
}  // namespace

uint32_t JexClientContext::doGlobalServiceDirectoryLookup() {
  return addLocalAsyncTask(JEX_TASK_GSD_LOOKUP, JexObject(), 0, true);
}

uint32_t JexClientContext::lookupIspConfiguration(const JexString& email, const JexString& userName,
                                                  const JexString& password) {
  JexIntArrayMap request(3);
  request.put(0, email);
  if (!userName.isNull()) request.put(1, userName);
  if (!password.isNull()) request.put(2, password);
  return addLocalAsyncTask(JEX_TASK_LOOKUP_ISP_CONFIGURATION, request, 0, true);
}

void JexClientContext::cancelHTTPTransactionsForTask(uint32_t taskId) {
  for (uint32_t i = m_transactions.getSize(); i-- > 0;) {
    const JexHTTPTransaction transaction(m_transactions.getAt(i));
    if (transaction.getParentTaskId() != taskId) continue;
    if (m_httpClient) m_httpClient->cancelRequest(transaction);
    m_transactions.removeAt(i);
  }
}

bool JexClientContext::sendLookup(JexClientTask* task, const JexString& url, const char16_t* failure) {
  JexHTTPTransaction transaction = addNewHTTPTransaction(url, task->getTaskId());
  const JexResult sent = m_httpClient ? m_httpClient->makeRequest(transaction) : JEX_E_INVALID_STATE;
  if (JexFailed(sent)) {
    removeHTTPTransaction(transaction.getTransactionId());
    finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError::create(100, sent, failure));
    return false;
  }
  if (task->getTaskState() != JEX_TASK_STATE_SUCCEEDED) taskInProgress(task, kAnswerWaitMs, true);
  return true;
}

JexHTTPResponse JexClientContext::takeLookupResponse(JexClientTask* task) {
  const JexObject data = task->getTaskResponseData();
  task->setTaskResponseData(JexObject());
  if (data.getType() != JEX_TYPE_INT_MAP) return JexHTTPResponse(JexObject());
  const JexObject held = JexIntArrayMap(data).get(0);
  if (held.getType() != JEX_TYPE_INT_MAP) return JexHTTPResponse(JexObject());
  const JexHTTPTransaction transaction(held);
  removeHTTPTransaction(transaction.getTransactionId());
  return transaction.getResponse();
}

void JexClientContext::processDirectoryLookup(JexClientTask* task) {
  JexLogger* l = log();
  const JexObject request = task->getTaskRequestData();
  JexString base = request.getType() == JEX_TYPE_STRING ? JexString(request)
                   : request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request).getString(kRequestUrl)
                                                          : JexString(JexObject());
  if (!hasText(base)) {
    const JexObject setting = getGlobalSettingValue(kSettingDirectoryUrl);
    if (setting.getType() == JEX_TYPE_STRING) base = JexString(setting);
  }
  if (!hasText(base) || !JexClientContext::isHttpsUrl(base)) {
    if (l) l->warning(hasText(base) ? "gsd url is not https - aborting" : "failed to load gsd url - aborting");
    finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError::create(100, JEX_E_UNSUPPORTED, u"Failed to send GSD request"));
    return;
  }
  JexUrl url(base.c_str()), shown(base.c_str());
  JexDeviceInformation* device = m_connectionManager ? m_connectionManager->getDeviceInformation() : nullptr;
  JexSimInfo sim;
  if (device && device->getSimInfo(sim)) {
    JexString mcc, mnc;
    mcc.format(u"%d", sim.getMcc());
    mnc.format(u"%02d", sim.getMnc());
    setArg(url, shown, u"mcc", mcc, false);
    setArg(url, shown, u"mnc", mnc, false);
  }
  const JexObject stored = m_config ? m_config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  if (stored.getType() == JEX_TYPE_INT_MAP) {
    const JexIntArrayMap profile(stored);
    setArg(url, shown, u"imei", profile.getString(0x68), true);
    setArg(url, shown, u"imsi", profile.getString(0x70), true);
    setArg(url, shown, u"msisdn", profile.getString(0x69), true);
    setArg(url, shown, u"maker", profile.getString(0x66), false);
    setArg(url, shown, u"model", profile.getString(0x67), false);
    setArg(url, shown, u"version", profile.getString(3), false);
  }
  if (l) l->info("starting GSD lookup task. url=%ws", shown.getUrlStr(true).c_str());
  url.setQueryArg(u"secureKey", lookupAccessKey(m_resourceManager).c_str());
  sendLookup(task, url.getUrlStr(true), u"Failed to send GSD request");
}

void JexClientContext::completeDirectoryLookup(JexClientTask* task) {
  JexLogger* l = log();
  const JexHTTPResponse response = takeLookupResponse(task);
  JexError error;
  if (response.isNull()) {
    error = JexError::create(100, JEX_E_FAILED, u"gsd lookup resulted in null response");
  } else if (response.getResponseStatusCode() == 302) {
    if (l) l->debug("got 302 redirect response from gsd server");
    const JexString location = response.getHeader(JexString(u"Location")).isNull()
                                   ? JexString(JexObject())
                                   : response.getHeader(JexString(u"Location")).getValue();
    const JexObject request = task->getTaskRequestData();
    const int32_t followed = request.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(request).getInt(kRequestRedirects, 0) : 0;
    if (!hasText(location)) {
      error = JexError::create(100, JEX_E_FAILED, u"no location header in redirect response");
    } else if (!JexClientContext::isHttpsUrl(location) || followed >= kMaxRedirects) {
      error = JexError::create(100, JEX_E_FAILED, u"redirect refused");
    } else {
      // The same task starts again at the new place.
      JexIntArrayMap next(2);
      next.put(kRequestUrl, location);
      next.putInt(kRequestRedirects, followed + 1);
      task->setTaskRequestData(next);
      task->updateTaskState(JEX_TASK_STATE_NEW);
      scheduleCallback(task, 0);
      return;
    }
  } else if (response.getResponseStatusCode() == 404) {
    error = JexError(6019, JexString(u"There are no Quillon instances available for this user/device"));
  } else if (response.getResponseStatusCode() == 200) {
    applyDirectoryAnswer(response.getMessageBody(), error);
  } else {
    error = JexError::create(101, JEX_E_FAILED, u"request failed. err=%d", response.getResponseStatusCode());
  }
  if (l) l->debug("processGSDLookupTaskResult returning %ws", error.isNull() ? u"" : error.toString().c_str());
  if (!error.isNull() && error.getCode() != 0) task->setError(error);
  taskFinished(task, true);
}

void JexClientContext::applyDirectoryAnswer(const JexString& body, JexError& error) {
  const ParsedBody parsed(body);
  const JexXMLElement* root = parsed.root();
  if (!root || !root->getName().equalsIgnoreCase(JexString(u"gsd-response"))) {
    error = JexError::create(100, JEX_E_FAILED, u"failed to process response");
    return;
  }
  if (!m_connectionManager) return;
  const JexString currentHost = m_connectionManager->getConnectionHost();
  const uint16_t currentPort = m_connectionManager->getConnectionPort();
  JexString host = currentHost;
  uint16_t port = currentPort;
  const JexString newHost = childText(root, u"relayHost");
  if (hasText(newHost)) host = newHost;
  const JexString newPort = childText(root, u"relayPort");
  if (hasText(newPort)) port = static_cast<uint16_t>(decimal(newPort));
  if (!host.equals(currentHost)) {
    // Another relay: its keys and endpoint are not this one's.
    m_connectionManager->terminateConnection(kReasonRelayMoved);
    if (JexClientTransportSettings* settings = m_transportManager ? m_transportManager->getTransportSettings() : nullptr) {
      settings->setRelayInfo(nullptr, nullptr);
      settings->resetKeys();
    }
    if (m_config) m_config->setValue(JEX_CFG_BRAND_UPDATE_REQUIRED, JexBoolean(true));
  }
  if (!host.equals(currentHost) || port != currentPort) {
    JexResult converted = JEX_S_OK;
    const JexNarrowString narrow = host.getNonUnicodeChars(JexStringEncoding::ISO88591, &converted);
    if (JexSucceeded(converted)) m_connectionManager->setConnectionInfo(narrow.c_str(), port);
  }
  const JexString brand = childText(root, u"brandId");
  const JexObject stored = m_config ? m_config->getValue(JEX_CFG_DEVICE_PROFILE) : JexObject();
  if (hasText(brand) && stored.getType() == JEX_TYPE_INT_MAP && !JexIntArrayMap(stored).getString(5).equals(brand)) {
    JexIntArrayMap profile(stored);
    profile.put(5, brand);
    m_config->setValue(JEX_CFG_DEVICE_PROFILE, profile);
    m_config->setValue(JEX_CFG_PENDING_PROFILE_UPDATE, JexBoolean(true));
  }
  if (m_config) m_config->commit();
}

void JexClientContext::processIspLookup(JexClientTask* task) {
  JexLogger* l = log();
  const JexObject setting = getGlobalSettingValue(kSettingIspLookupUrl);
  const JexString base = setting.getType() == JEX_TYPE_STRING ? JexString(setting) : JexString(JexObject());
  if (!JexClientContext::isHttpsUrl(base)) {
    finishTask(task, JEX_TASK_STATE_FAILED, JexObject(), JexError::create(100, JEX_E_UNSUPPORTED, u"Failed to load ils url"));
    return;
  }
  const JexObject data = task->getTaskRequestData();
  const JexIntArrayMap request = data.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(data) : JexIntArrayMap(1);
  const JexString email = request.getString(0, JexString(u""));
  const int32_t at = email.find(u'@');
  const JexString domain =
      at >= 0 ? email.substring(static_cast<uint32_t>(at) + 1, email.getLength() - static_cast<uint32_t>(at) - 1) : email;
  JexString user = request.getString(1);
  if (user.isNull() && at >= 0) user = email.substring(0, static_cast<uint32_t>(at));
  JexUrl url(base.c_str()), shown(base.c_str());
  setArg(url, shown, u"domain", domain, false);
  setArg(url, shown, u"username", user, false);
  const JexString password = request.getString(2);
  if (!password.isNull()) {
    url.setQueryArg(u"password", password.c_str());
    shown.setQueryArg(u"password", u"*****");
  }
  if (l) l->info("starting isp config lookup task. url=%ws", shown.getUrlStr(true).c_str());
  url.setQueryArg(u"secureKey", lookupAccessKey(m_resourceManager).c_str());
  sendLookup(task, url.getUrlStr(true), u"Failed to send request");
}

void JexClientContext::completeIspLookup(JexClientTask* task) {
  const JexHTTPResponse response = takeLookupResponse(task);
  if (JexLogger* l = log()) l->trace("JEX_TASK_LOOKUP_ISP_CONFIGURATION completed.");
  JexError error;
  if (response.isNull()) {
    error = JexError::create(100, JEX_E_FAILED, u"isp lookup resulted in null response");
  } else if (response.getResponseStatusCode() != 200) {
    error = JexError::create(101, JEX_E_FAILED, u"request failed. err=%d", response.getResponseStatusCode());
  } else {
    const ParsedBody parsed(response.getMessageBody());
    const JexXMLElement* root = parsed.root();
    const JexString status = childText(root, u"status");
    if (!root || status.isNull()) {
      error = JexError::create(100, JEX_E_FAILED, u"failed to process response");
    } else if (status.equalsIgnoreCase(JexString(u"unsuccessful"))) {
      error = JexError(6016, JEX_E_NOT_FOUND, JexString(u"isp configuration could not be found or verified"));
    } else if (status.equalsIgnoreCase(JexString(u"success"))) {
      JexIntArrayMap answer(3);
      const JexString domain = childText(root, u"domain");
      if (!domain.isNull()) answer.put(kIspDomain, domain);
      if (const JexXMLElement* incoming = root->getChild(u"incoming", true))
        answer.put(kIspIncoming, serverConfig(incoming, false));
      if (const JexXMLElement* outgoing = root->getChild(u"outgoing", true))
        answer.put(kIspOutgoing, serverConfig(outgoing, true));
      task->setTaskResponseData(answer);
    } else {
      error = JexError(108, JEX_E_FAILED, JexString(u"the server is busy or unavailable - please try again later"));
    }
  }
  if (!error.isNull()) task->setError(error);
  taskFinished(task, true);
}
