// Plain HTTP requests of the engine over the platform's HTTP sessions.

#include "JexDwmHTTPClient.h"

#include <new>

#include "JexClientContext.h"
#include "JexClientTaskProcessor.h"
#include "JexDwmValueConversions.h"
#include "JexDwmPortLog.h"
#include "JexUrl.h"
#include "QelObject.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Wifi/WifiManager.h"

using namespace Qel::Net;
using namespace Qel::Net::Http;

JexDwmHTTPClient::JexDwmHTTPClient(JexClientContext* context, Wifi::WifiManager* wifiManager)
    : m_context(context), m_current(JexObject()), m_usingWifi(false), m_wifiManager(wifiManager),
      m_connectionStarting(false) {}

JexDwmHTTPClient::~JexDwmHTTPClient() { cleanup(true); }

bool JexDwmHTTPClient::canUseWifi(const JexHTTPTransaction& transaction) const {
  JexClientTaskProcessor* processor = m_context ? m_context->getTaskProcessor() : nullptr;
  JexClientTask* parent = processor ? processor->getTask(static_cast<uint32_t>(transaction.getParentTaskId())) : nullptr;
  return !(parent && parent->getTaskType() == JEX_TASK_SEND_MSISDN_VALIDATION);
}

JexResult JexDwmHTTPClient::makeRequestPlat(const JexHTTPTransaction& transaction) {
  if (m_usingWifi && !canUseWifi(transaction)) cleanup(true);
  m_current = transaction;
  if (m_accountManager && m_connection) return m_connectionStarting ? JEX_S_OK : executeNextTransation();
  return initConnection();
}

JexResult JexDwmHTTPClient::initConnection() {
  jexPortInfo("JexDwmHTTPClient::initConnection");
  m_connectionStarting = false;
  if (!m_accountManager) m_accountManager.reset(new (std::nothrow) QelObject<NetAccountManager>());
  if (!m_connection) m_connection.reset(new (std::nothrow) QelObject<NetConnection>());
  if (!m_accountManager || !m_connection) {
    cleanup(true);
    return JEX_E_OUT_OF_MEMORY;
  }
  result r = m_accountManager->Construct();
  if (r != E_SUCCESS) {
    jexPortInfo("failed to construct account manager");
    cleanup(true);
    return qelResultToJexResult(r);
  }
  m_usingWifi = false;
  NetAccountId account = INVALID_HANDLE;
  if (!m_current.isNull() && canUseWifi(m_current)) {
    NetAccountId wifi = m_accountManager->GetNetAccountId(NET_BEARER_WIFI);
    if (wifi != INVALID_HANDLE) {
      if (!m_wifiManager) {
        account = wifi;
      } else if (m_wifiManager->IsActivated() && m_wifiManager->IsConnected()) {
        m_usingWifi = true;
        jexPortInfo("using wifi for http connection");
        account = wifi;
      }
    }
  }
  if (account == INVALID_HANDLE) {
    account = m_accountManager->GetAppNetAccountId(Qel::Base::String(u"SNS"));
    if (account == INVALID_HANDLE) account = m_accountManager->GetAppNetAccountId(Qel::Base::String(u"EMail"));
    if (account == INVALID_HANDLE) {
      jexPortInfo("no net connection available for http request");
      cleanup(true);
      return JEX_E_FAILED;
    }
  }
  r = m_connection->Construct(account);
  if (r == E_SUCCESS) r = m_connection->AddNetConnectionListener(*this);
  if (r == E_SUCCESS) r = m_connection->Start();
  if (r != E_SUCCESS) {
    cleanup(true);
    jexPortInfo("failed to initialize http net connection");
    return qelResultToJexResult(r);
  }
  m_connectionStarting = true;
  return JEX_S_OK;
}

void JexDwmHTTPClient::OnNetConnectionStarted(NetConnection&, result r) {
  m_connectionStarting = false;
  if (r != E_SUCCESS) {
    cleanup(true);
    onRequestComplete(qelResultToJexResult(r));
    return;
  }
  if (m_current.isNull()) {
    cleanup(false);
    return;
  }
  JexResult sent = executeNextTransation();
  if (sent != JEX_S_OK) onRequestComplete(sent);
}

void JexDwmHTTPClient::OnNetConnectionStopped(NetConnection&, result r) {
  m_connectionStarting = false;
  bool hadTransaction = !m_current.isNull();
  cleanup(true);
  // A transaction the stop cut off never completes with success.
  if (hadTransaction) {
    JexResult converted = qelResultToJexResult(r);
    onRequestComplete(JexSucceeded(converted) ? JEX_E_FAILED : converted);
  }
}

JexResult JexDwmHTTPClient::executeNextTransation() {
  jexPortInfo("JexDwmHTTPClient::executeNextTransation");
  if (m_current.isNull() || !m_connection) return JEX_E_INVALID_STATE;
  JexHTTPRequest request = m_current.getRequest();
  HttpHeader header;
  for (int32_t i = 0; i < request.getHeaderCount(); ++i) {
    JexHTTPMessageHeader field = request.getHeaderAtIndex(i);
    header.AddField(jexStringToQelString(field.getName()), jexStringToQelString(field.getValue()));
  }
  JexString target = request.getTargetUrl();
  JexUrl url(target);
  url.setPath(JexString(JexObject()));
  url.setQueryStr(JexString(JexObject()));
  JexString host = url.getUrlStr(false);
  m_transaction.reset();
  if (m_session) m_session->CloseAllTransactions();
  m_session.reset(new (std::nothrow) QelObject<HttpSession>());
  result r = m_session ? m_session->Construct(*m_connection, NET_HTTP_SESSION_MODE_NORMAL, nullptr,
                                              jexStringToQelString(host), &header, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)
                       : E_OUT_OF_MEMORY;
  if (r != E_SUCCESS) {
    jexPortInfo("failed to construct http session. (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
    m_session.reset();
    return qelResultToJexResult(r);
  }
  std::unique_ptr<HttpTransaction> transaction(m_session->OpenTransactionN());
  if (!transaction) {
    r = GetLastResult();
    jexPortInfo("failed to open new http transaction. (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
  } else {
    r = transaction->GetRequest()->SetMethod(NET_HTTP_METHOD_GET);
    // The number validation is recorded by the operator: never sent twice.
    if (r == E_SUCCESS && !canUseWifi(m_current)) r = transaction->GetRequest()->MarkChanging();
    if (r == E_SUCCESS) r = transaction->GetRequest()->SetUri(jexStringToQelString(target));
    if (r == E_SUCCESS) r = transaction->AddHttpTransactionListener(*this);
    if (r == E_SUCCESS) r = transaction->Submit();
    if (r == E_SUCCESS) m_transaction = std::move(transaction);
  }
  if (r != E_SUCCESS) {
    jexPortInfo("executeNextTransation failed! (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
    cleanup(false);
  }
  return qelResultToJexResult(r);
}

JexHTTPResponse JexDwmHTTPClient::currentResponse(HttpTransaction& transaction) {
  JexHTTPResponse response = m_current.getResponse();
  if (response.isNull()) {
    response = JexHTTPResponse(JexInteger(m_current.getTransactionId()));
    HttpResponse* platform = transaction.GetResponse();
    if (platform) response.setResponseStatusCode(static_cast<int32_t>(platform->GetHttpStatusCode()));
    m_current.setResponse(response);
  }
  return response;
}

void JexDwmHTTPClient::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool) {
  if (m_current.isNull()) return;
  JexHTTPResponse response(JexInteger(m_current.getTransactionId()));
  HttpResponse* platform = transaction.GetResponse();
  if (platform) {
    response.setResponseStatusCode(static_cast<int32_t>(platform->GetHttpStatusCode()));
    std::unique_ptr<Qel::Base::Collection::IList> names(platform->GetHeader()->GetFieldNamesN());
    for (int i = 0; names && i < names->GetCount(); ++i) {
      const auto* name = static_cast<const Qel::Base::String*>(names->GetAt(i));
      std::unique_ptr<Qel::Base::Collection::IEnumerator> values(platform->GetHeader()->GetFieldValuesN(*name));
      JexString joined;
      for (bool first = true; values && values->MoveNext() == E_SUCCESS; first = false) {
        if (!first) joined.append(u';');
        joined.append(qelStringToJexString(*static_cast<const Qel::Base::String*>(values->GetCurrent())));
      }
      // Only empty values are left out.
      if (joined.getLength() > 0) response.addHTTPHeader(qelStringToJexString(*name), joined);
    }
  }
  JexString text = response.toString();
  JexClientContext::replaceSecureKeyWithStars(text);
  jexPortInfo("JexDwmHTTPClient::response %ws", text.c_str());
  m_current.setResponse(response);
  m_current.setResultCode(JEX_S_OK);
}

void JexDwmHTTPClient::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int) {
  if (m_current.isNull()) return;
  JexHTTPResponse response = currentResponse(transaction);
  JexString body = response.getMessageBody();
  if (body.isNull()) body = JexString();
  HttpResponse* platform = transaction.GetResponse();
  for (std::unique_ptr<Qel::Base::ByteBuffer> chunk(platform ? platform->ReadBodyN() : nullptr); chunk;
       chunk.reset(platform->ReadBodyN())) {
    if (chunk->GetLimit() == 0) break;
    body.append(reinterpret_cast<const char*>(chunk->GetPointer()), chunk->GetLimit(), JexStringEncoding::ISO88591);
  }
  // Each part is appended: the response ends with the whole body.
  response.setMessageBody(body);
  m_current.setResultCode(JEX_S_OK);
}

void JexDwmHTTPClient::OnTransactionCompleted(HttpSession&, HttpTransaction&) {
  jexPortInfo("JexDwmHTTPClient::OnTransactionCompleted");
  bool answered = !m_current.isNull() && !m_current.getResponse().isNull();
  if (!m_current.isNull() && !answered) m_current.setResultCode(JEX_E_FAILED);
  cleanup(false);
  // A transaction that ends without any response is a failure.
  onRequestComplete(answered ? JEX_S_OK : JEX_E_FAILED);
}

void JexDwmHTTPClient::OnTransactionAborted(HttpSession&, HttpTransaction&, result) {
  jexPortInfo("JexDwmHTTPClient::OnTransactionAborted");
  if (!m_current.isNull()) m_current.setResultCode(JEX_E_CANCELED);
  cleanup(false);
  onRequestComplete(JEX_E_CANCELED);
}

void JexDwmHTTPClient::OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) {
  jexPortInfo("JexDwmHTTPClient::OnTransactionReadyToWrite");
}

void JexDwmHTTPClient::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, Qel::Base::String* cert) {
  // The platform asks only for a certificate that its trusted certificates
  // did not verify: the transaction is not resumed and ends aborted.
  delete cert;
  jexPortInfo("server certificate not trusted - http request refused");
}

JexResult JexDwmHTTPClient::cancelRequestPlat() {
  jexPortInfo("cancelling current http request");
  if (m_transaction && m_session) {
    result r = m_session->CloseAllTransactions();
    cleanup(false);
    return qelResultToJexResult(r);
  }
  jexPortInfo("no http transaction to cancel");
  cleanup(false);
  return JEX_E_INVALID_STATE;
}

void JexDwmHTTPClient::cleanup(bool force) {
  m_current = JexHTTPTransaction(JexObject());
  if (m_transaction && m_session) m_session->CloseTransaction(*m_transaction);
  m_transaction.reset();
  if (!force && getQueueSize() > 0) return;
  if (m_session) m_session->CloseAllTransactions();
  m_session.reset();
  if (m_connection) {
    m_connection->RemoveNetConnectionListener(*this);
    m_connection->Close();
  }
  m_connection.reset();
  m_accountManager.reset();
  m_connectionStarting = false;
}
