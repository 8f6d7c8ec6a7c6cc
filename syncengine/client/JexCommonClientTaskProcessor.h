#pragma once
// The platform task processor: device-wide jobs (contacts reset, message
// soft delete, conversation building, memory check) outside the tree of the
// context, accounts and services. It has its own id counter with the same
// rule as the context's; its tasks still reach the timer queue through the
// context. A contacts reset (task 200) runs one step of one account per
// run, at most about 200 ms, every 2 s; the phone's own book (254) goes
// first. Owned by the platform context; main thread only.

#include <set>

#include "JexClientTaskProcessor.h"
#include "JexCommonClientContactsResetTaskData.h"

class JexCommonClientBuildMessageConversationTaskData;

class JexCommonClientTaskProcessor : public JexClientTaskProcessor {
 public:
  explicit JexCommonClientTaskProcessor(JexClientContext* context);
  ~JexCommonClientTaskProcessor() override;
  // The platform's processor for the context.
  static JexClientTaskProcessor* newClientTaskProcessor(JexClientContext* context);

  uint32_t getNextTaskId() override;
  // New tasks 200, 201 and 202 run their job; otherwise the shared frame:
  // waiting without an answer succeeds, a cancel request ends cancelled,
  // final states complete; new tasks of unknown types stay.
  JexResult processTask(JexClientTask* task) override;
  JexClientContext* getContext() override { return m_context; }
  const JexClientContext* getContext() const override { return m_context; }

  // Adds the account's reset to the pending task 200 (or queues one in
  // 2 s); a pending reset of the phone's own book is not restarted. A
  // restarted reset ends the sync transaction it had begun first. 0.
  virtual JexResult startContactsResetTask(uint8_t accountId, bool deleteData, bool startSyncWhenFinished);
  virtual JexResult processContactsDataResetTask(JexClientTask* task);
  // One step of the phone's own book: every known contact is touched.
  virtual JexResult processLocalContactsDataResetTask(JexCommonClientContactsResetTaskData& record);
  // One step of another account: its contacts are untagged (and removed
  // when no account keeps them and data goes), or offered to the relay
  // again; server updates are released once those have left.
  virtual JexResult processRemoteContactsDataResetTask(JexCommonClientContactsResetTaskData& record);
  // The native ids a reset of another account goes through: every contact
  // of the book when the phone's contacts are to be uploaded, else those
  // tagged with the account.
  JexObjectList contactsToReset(uint8_t accountId, bool deleteData, bool startSync);
  virtual JexResult processDeletedMessageTask(JexClientTask* task);
  virtual JexResult processBuildMessageConversationTask(JexClientTask* task);
  // One message; 0x00010002 ("Not finished") while more wait.
  virtual JexResult buildMessageConversations(JexCommonClientBuildMessageConversationTaskData& data);

 protected:
  JexClientContext* m_context;

 private:
  // Ends the sync transaction of the account's contacts service that its
  // reset began, when it holds one.
  void endResetTransaction(uint8_t accountId);

  uint32_t m_lastTaskId;
  // The accounts whose reset holds a sync transaction open (begun at its
  // start, ended once its contacts are offered or when it starts again).
  std::set<uint8_t> m_openTransactions;
};
