#pragma once
// Mail conversations: the conversations, each named by a criterion (a
// message identifier, form 0, or a subject, form 1), and the membership of
// mails in them with each mail's account and folder. The tables live in the
// mail message database file, on a handle of their own. Mails are grouped by
// the first entry of References, else In-Reply-To, else their own
// Message-ID; only mails without any of those fall back on the subject, and
// then each such mail starts a conversation of its own. Made by open (on a
// handle of its own) or openShared (on the message store's handle, so that
// a batch of that handle holds the conversations' changes too), owned by
// the caller; main thread only.

#include <cstdint>
#include <memory>

#include "JexObjectList.h"
#include "JexSchemaDb.h"

class JexCommonClientMailConversationManager {
 public:
  static constexpr int kFormMessageId = 0;
  static constexpr int kFormSubject = 1;

  JexCommonClientMailConversationManager() {}
  ~JexCommonClientMailConversationManager() {}
  JexCommonClientMailConversationManager(const JexCommonClientMailConversationManager&) = delete;
  JexCommonClientMailConversationManager& operator=(const JexCommonClientMailConversationManager&) = delete;

  // Every failure is JEX_E_FAILED and leaves no manager.
  static JexResult open(const JexString& path, bool create, JexCommonClientMailConversationManager** out);
  // Over a handle that stays its owner's and outlives the manager.
  static JexResult openShared(JexSchemaDb* database, JexCommonClientMailConversationManager** out);
  // Takes the handle on success.
  JexResult initialize(JexSchemaDb* database);

  // The conversation of a mail, found by its identifiers or (with create)
  // made; 0 when there is none.
  int64_t getConversation(const JexString& internetMessageId, const JexString& inReplyTo,
                          const JexObjectList* references, const JexString& subject, bool create);
  JexResult addConversationMessage(int64_t conversationId, int64_t mailId, int32_t accountId, int64_t folderId);
  JexResult moveConversationMessage(int64_t mailId, int64_t folderId);
  // Removes the memberships of a mail (-1: any), an account (0: any) and a
  // folder (-1: any), then every conversation left without members.
  JexResult delConversationMessage(int64_t mailId, int32_t accountId, int64_t folderId);

 private:
  JexResult createTables(JexSchemaDb* database);
  // The first column of the first row as a 64-bit integer (0 without rows).
  JexResult readFirst(const JexString& sql, long long& out);
  JexResult deleteMemberships(int64_t mailId, int32_t accountId, int64_t folderId);

  JexSchemaDb* m_database = nullptr;
  std::unique_ptr<JexSchemaDb> m_owned;
};
