#pragma once
// The contacts sync service of an account (content 258): keeps the account's contacts in step with
// the relay through the contacts data store, merging logged changes as
// contacts. Logs to "qxapi.contacts". Main thread only.

#include "JexClientPimSyncService.h"

constexpr uint16_t JEX_CONTENT_ID_CONTACTS = 258;

class JexClientContactsService : public JexClientPimSyncService {
 public:
  explicit JexClientContactsService(JexClientAccount* account)
      : JexClientPimSyncService(account, JEX_CONTENT_ID_CONTACTS, "qxapi.contacts") {}
  int32_t getRefreshDataKey() override { return 28; }

 protected:
  std::unique_ptr<IJexLogChangeMerger> createMerger() override;
};
