#pragma once
// A service of one account (contacts, mail, ...), as far as the relay side
// needs it: its content id, whether it finished initialising, whether it is
// preparing to pause, and the content handler that takes its packets (not
// owned). The services themselves come with the account services. Owned by
// its account; main thread only.

#include <cstdint>

class JexClientAccount;
class JexTransportContentHandler;

class JexClientService {
 public:
  JexClientService(JexClientAccount* account, uint16_t serviceId) : m_account(account), m_serviceId(serviceId) {}
  virtual ~JexClientService() {}
  JexClientService(const JexClientService&) = delete;
  JexClientService& operator=(const JexClientService&) = delete;

  JexClientAccount* getAccount() const { return m_account; }
  uint16_t getServiceId() const { return m_serviceId; }
  bool isInitialized() const { return m_initialized; }
  void setInitialized(bool initialized) { m_initialized = initialized; }
  bool isPreparingForPause() const { return m_preparingForPause; }
  void setPreparingForPause(bool preparing) { m_preparingForPause = preparing; }
  JexTransportContentHandler* getContentHandler() const { return m_contentHandler; }
  void setContentHandler(JexTransportContentHandler* handler) { m_contentHandler = handler; }

 private:
  JexClientAccount* m_account;
  uint16_t m_serviceId;
  bool m_initialized = false;
  bool m_preparingForPause = false;
  JexTransportContentHandler* m_contentHandler = nullptr;
};
