// The mail database's side indexes: keywords of subjects and addresses, and
// the conversations of messages.

#include "JexClientMailSyncDataStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientSyncIdentifiers.h"
#include "JexLogger.h"
#include "JexMail.h"

namespace {
JexLogger* mailLog() { return JexLogger::getLogger("qxapi.mail"); }
}  // namespace

void JexCommonClientMailSyncDatabase::addKeywords(const JexSyncItemData& data, int64_t messageId) {
  if (!m_keywordIndex || data.isNull()) return;
  // The index keeps the first words of a mail with more than its limit.
  if (JexCommonClientKeywordIndex::getMailWords(data).getSize() >= JexCommonClientKeywordIndex::kMaxMailWords)
    if (JexLogger* log = mailLog())
      log->info("Mail %lld has more than %u keywords; the first ones are indexed.", static_cast<long long>(messageId),
                JexCommonClientKeywordIndex::kMaxMailWords);
  m_keywordIndex->addMailKeywords(data, messageId, m_accountId);
}

bool JexCommonClientMailSyncDatabase::addKeyword(const char16_t* text, uint32_t length, int64_t messageId) {
  if (!m_keywordIndex) return false;
  if (length > JexCommonClientKeywordIndex::kMaxWordLength) length = JexCommonClientKeywordIndex::kMaxWordLength;
  return m_keywordIndex->addKeyword(JexString(text, static_cast<int32_t>(length)), messageId, m_accountId);
}

void JexCommonClientMailSyncDatabase::removeKeywordsByMessage(int64_t messageId) {
  if (!m_keywordIndex || JexFailed(m_keywordIndex->beginTransaction())) return;
  if (m_keywordIndex->removeKeywords(messageId))
    m_keywordIndex->commitTransaction();
  else
    m_keywordIndex->rollbackTransaction();
}

void JexCommonClientMailSyncDatabase::removeKeywordsByAccount() {
  if (!m_keywordIndex || JexFailed(m_keywordIndex->beginTransaction())) return;
  if (m_keywordIndex->removeKeywordsByAccount(m_accountId))
    m_keywordIndex->commitTransaction();
  else
    m_keywordIndex->rollbackTransaction();
}

KeywordSearchResult JexCommonClientMailSyncDatabase::findKeyword(const JexString& text) {
  return m_keywordIndex ? m_keywordIndex->findKeyword(text) : KeywordSearchResult();
}

void JexCommonClientMailSyncDatabase::buildMessageConversations() {
  if (!m_messageDb) return;
  JexCondition missing[] = {
      {JexKeyPath(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID), JEX_COMPARE_EQUAL, JexInteger(m_accountId), JEX_LOGICAL_AND},
      {JexKeyPath(JEX_KEY_MAIL_CONVERSATION_ID), JEX_COMPARE_EQUAL, JexObject(), JEX_LOGICAL_NONE},
  };
  JexObjectList rows;
  m_messageDb->query(rows, 0, true, missing);
  if (rows.getSize() == 0) return;
  JexCommonClientBuildMessageConversationTaskData data(m_accountId);
  JexObjectList items;
  for (uint32_t i = 0; i < rows.getSize(); ++i) {
    JexCommonClientSyncItemIdentifier id(rows.getLongAt(i));
    items.add(id.serializeToString());
  }
  data.put(1, items);
  if (JexLogger* log = mailLog()) log->info("Build message conversation for %d messages.", static_cast<int>(rows.getSize()));
  scheduleLocalTask(JEX_TASK_TYPE_BUILD_MESSAGE_CONVERSATIONS, data, 2000);
}

JexResult JexCommonClientMailSyncDatabase::buildMessageConversation(JexSyncFolderIdentifier* folder,
                                                                    JexSyncItemIdentifier* item) {
  if (!m_conversations) return JEX_S_NOTHING_TO_DO;
  if (!folder || !item || !m_messageDb) return JEX_E_INVALID_PARAMETER;
  const int64_t id = JexCommonClientSyncItemIdentifier::valueOf(item);
  const int64_t folderId = JexCommonClientSyncItemIdentifier::valueOf(folder);
  JexObject row = m_messageDb->getRecord(id, JexObject());
  JexMail mail(row);
  if (row.isNull() || mail.getInt(JEX_KEY_MAIL_LOCAL_ACCOUNT_ID, -1) != m_accountId ||
      mail.getLong(JEX_KEY_MAIL_LOCAL_PARENT_FOLDER_ID, -1) != folderId)
    return JEX_E_NOT_FOUND;
  if (mail.hasConversationId()) return JEX_S_NOTHING_TO_DO;
  const JexObjectList references = mail.getReferences();
  const int64_t conversation = m_conversations->getConversation(
      mail.getInternetMessageId(), mail.getInReplyTo(),
      mail.containsKey(JEX_KEY_MAIL_REFERENCES) ? &references : nullptr,
      mail.getSubject(), true);
  if (conversation == 0) {
    if (JexLogger* log = mailLog()) log->error("Failed to create message conversation record.");
    return JEX_E_FAILED;
  }
  {
    StReflectionGaurd guard(findMailDataStore());
    mail.setConversationId(conversation);
    if (!m_messageDb->updateRecord(id, mail)) {
      if (JexLogger* log = mailLog()) log->error("Failed to update message.");
      return JEX_E_FAILED;
    }
  }
  if (JexFailed(m_conversations->addConversationMessage(conversation, id, m_accountId, folderId))) {
    if (JexLogger* log = mailLog()) log->error("Failed to add message to conversation.");
    return JEX_E_FAILED;
  }
  return JEX_S_OK;
}
