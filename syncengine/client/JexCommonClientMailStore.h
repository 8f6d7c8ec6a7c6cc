#pragma once
// The engine's mail stores in the mail folder of account 0, opened once,
// when first asked for (a mail account's service; a start without one
// makes none): the message database (ids from 0x100000), the folder
// database (ids from 0x1000), the keyword index for mail search and the
// conversation tables (in the message database's file). A store that
// cannot be opened stays null and its users do without it. Owned by the
// platform context; main thread only.

#include "JexCommonClientKeywordIndex.h"
#include "JexCommonClientMailConversationManager.h"
#include "JexSimpleDb.h"

class JexClientContext;

class JexCommonClientMailStore {
 public:
  static constexpr int64_t kMessageIdBase = 0x100000;
  static constexpr int64_t kFolderIdBase = 0x1000;
  static constexpr int32_t kCachedMessages = 100;

  JexCommonClientMailStore(JexClientContext* context, bool useKeywordIndex, bool useConversations);
  virtual ~JexCommonClientMailStore();
  JexCommonClientMailStore(const JexCommonClientMailStore&) = delete;
  JexCommonClientMailStore& operator=(const JexCommonClientMailStore&) = delete;

  // Opens the stores (once: the getters open them when not yet opened);
  // each failure is logged and leaves that store null. Always 0.
  virtual JexResult initialize();

  JexSimpleDb* getMessageDb() { return opened()->m_messageDb; }
  JexSimpleDb* getFolderDb() { return opened()->m_folderDb; }
  JexCommonClientKeywordIndex* getKeywordIndex() { return opened()->m_keywordIndex; }
  JexCommonClientMailConversationManager* getConversationManager() { return opened()->m_conversations; }
  bool isOpened() const { return m_opened; }

 private:
  JexClientContext* m_context;
  JexSimpleDb* m_messageDb = nullptr;
  JexSimpleDb* m_folderDb = nullptr;
  JexCommonClientKeywordIndex* m_keywordIndex = nullptr;
  JexCommonClientMailConversationManager* m_conversations = nullptr;
  JexCommonClientMailStore* opened() {
    if (!m_opened) initialize();
    return this;
  }

  bool m_useKeywordIndex;
  bool m_useConversations;
  bool m_opened = false;
};
