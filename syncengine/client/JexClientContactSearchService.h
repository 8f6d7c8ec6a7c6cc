#pragma once
// The contact-search service of an account (content 261): sends the
// remote directory searches (task 800) and contact-details requests (task
// 801) that local applications start to the relay, and completes the
// waiting task with the relay's answer, a send failure (error 104) or a
// delivery time-out (error 105). A task waits while the account's endpoint
// is down, retried every 2 s. Logs to "qxapi.gal". Main thread only.

#include <set>

#include "JexClientService.h"
#include "JexDirectorySearch.h"
#include "JexTransport.h"

constexpr uint16_t JEX_CONTENT_ID_GAL = 261;
constexpr uint32_t JEX_TASK_TYPE_CONTACT_SEARCH = 800;
constexpr uint32_t JEX_TASK_TYPE_CONTACT_DETAILS = 801;

class JexClientContactSearchService;

// The request data of a search task: 0 the search string, 1 the contact
// whose fields are searched, 2 the result fields.
class JexClientContactSearchTaskParams : public JexIntArrayMap {
 public:
  explicit JexClientContactSearchTaskParams(const JexObject& other) : JexIntArrayMap(other) {}
  JexString getSearchString() const { return JexString(get(0)); }
  JexContact getSearchFields() const { return JexContact(get(1)); }
  JexIntArrayMap getResultFields() const { return JexIntArrayMap(get(2)); }
};

class JexClientContactSearchTransportContentHandler : public JexTransportContentHandler {
 public:
  explicit JexClientContactSearchTransportContentHandler(JexClientContactSearchService* service)
      : m_service(service) {}
  JexResult dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    return JEX_S_OK;
  }
  JexResult requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t, JexInputStream*) override {
    return JEX_S_OK;
  }
  // The cookie is the request that was sent.
  JexResult responseReceived(void* cookie, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;

 private:
  JexClientContactSearchService* m_service;
};

class JexContactSearchTransportDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexContactSearchTransportDeliveryObserver(JexClientContactSearchService* service) : m_service(service) {}
  void sendSucceeded(const JexTransportAddress*, void*) override {}
  void sendFailed(const JexTransportAddress* address, void* cookie, uint8_t reason) override;
  void sendTimedOut(const JexTransportAddress* address, void* cookie) override;
  void disable() { m_service = nullptr; }

 private:
  JexClientContactSearchService* m_service;
};

class JexClientContactSearchService : public JexClientService {
 public:
  // Registers the content handler for the account's endpoint and content
  // 261 when the context has a transport.
  explicit JexClientContactSearchService(JexClientAccount* account);
  // Abandons the deliveries still out and unregisters the content handler.
  ~JexClientContactSearchService() override;

  bool taskTypeRequiresConnection(uint32_t type) const override;
  JexResult processTask(JexClientTask* task) override;
  JexResult registerAsyncHandlers() override;
  JexResult unregisterAsyncHandlers() override;
  void start() override {}

  void performContactSearchAndDetails(JexClientTask* task);
  JexResult sendContactSearchRequest(JexClientTask* task, JexClientContext* context);
  JexResult sendContactDetailRequest(JexClientTask* task, JexClientContext* context);
  // The first waiting search and then details task again, once the link
  // is back.
  void resendContactSearchAndDetails();
  // The first waiting search and then details task fails with the error.
  void cancelContactSearchAndDetails(const JexError& error);
  void deferTask(JexClientTask* task);

  // The outcome of a sent request; each destroys the request.
  JexResult responseReceived(void* cookie, JexInputStream* body);
  void requestFailed(void* cookie, const JexError& error, const char* unmatched, int reason);

  JexTransportDeliveryObserver* getDeliveryObserver() const { return m_deliveryObserver; }
  bool getPersonalContactSearch() const { return m_personalContactSearch; }
  // The requests out, each the cookie of its delivery.
  const std::set<JexContactRequestbase*>& getPendingRequests() const { return m_requests; }

 private:
  JexResult send(JexContactRequestbase* request, uint16_t command, JexClientContext* context);
  // The request's task, null when it has none or it is gone; the request
  // must be one this service sent.
  JexClientTask* taskOf(JexContactRequestbase* request) const;
  JexContactRequestbase* takeRequest(void* cookie);

  JexContactSearchTransportDeliveryObserver* m_deliveryObserver;
  bool m_personalContactSearch = true;
  bool m_ownsDeliveryObserver = false;
  // The requests out, each the cookie of its delivery.
  std::set<JexContactRequestbase*> m_requests;
};
