// The engine's mail stores.

#include "JexCommonClientMailStore.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientContext.h"
#include "JexLogger.h"

namespace {
constexpr uint16_t kMailService = 256;

// The fields of a mail that lists show: sender, subject, delivery time,
// unread flag, importance, meeting data and attachments.
constexpr uint32_t kCachedFields[] = {0x101805, 0x101801, 0x101803, 0x101804, 0x10180C, 0x101819, 0x100C13};

void logFailure(const char* format, JexResult result) {
  if (JexLogger* log = JexLogger::getLogger("qxapi.mail")) log->warning(format, static_cast<int>(result));
}
}  // namespace

JexCommonClientMailStore::JexCommonClientMailStore(JexClientContext* context, bool useKeywordIndex,
                                                   bool useConversations)
    : m_context(context), m_useKeywordIndex(useKeywordIndex), m_useConversations(useConversations) {}

JexCommonClientMailStore::~JexCommonClientMailStore() {
  delete m_conversations;
  delete m_keywordIndex;
  delete m_folderDb;
  delete m_messageDb;
}

JexResult JexCommonClientMailStore::initialize() {
  if (m_opened) return JEX_S_OK;
  m_opened = true;
  JexString messagePath = m_context->getServiceDataFilePath(nullptr, kMailService, JexString(u"maildb"));
  JexString folderPath = m_context->getServiceDataFilePath(nullptr, kMailService, JexString(u"folderdb"));
  JexString keywordPath = m_context->getServiceDataFilePath(nullptr, kMailService, JexString(u"keyworddb"));
  // The stores make their own folder; the account's folder holds it.
  std::unique_ptr<JexAbstractFile> account(
      JexAbstractFile::instantiate(m_context->getAccountDataFilePath(nullptr, JexString()).c_str()));
  if (account && !account->exists()) account->createDir();

  JexResult result = JexSimpleDb::open(messagePath, true, kMessageIdBase, &m_messageDb);
  if (JexFailed(result) || !m_messageDb) logFailure("failed to open message db (%d)", result);
  result = JexSimpleDb::open(folderPath, true, kFolderIdBase, &m_folderDb);
  if (JexFailed(result) || !m_folderDb) logFailure("failed to open folder db (%d)", result);
  if (m_useKeywordIndex) {
    result = JexCommonClientKeywordIndex::open(keywordPath, true, &m_keywordIndex);
    if (JexFailed(result)) logFailure("failed to open keyword db (%d)", result);
  }
  if (m_useConversations && m_messageDb) {
    // On the message store's own handle: a received package's mails and
    // their conversations land in one transaction.
    result = JexCommonClientMailConversationManager::openShared(m_messageDb->getSchemaDb(), &m_conversations);
    if (JexFailed(result)) logFailure("failed to open conversation db (%d)", result);
  }
  if (m_messageDb) {
    for (uint32_t key : kCachedFields) m_messageDb->getFieldCache().addCachedField(key);
    m_messageDb->getFieldCache().recordLimit = kCachedMessages;
  }
  return JEX_S_OK;
}
