// The engine's mail stores in account 0's mail folder, checked with the
// sqlite3 tool: which files and tables are made (and when), the id bases,
// the message cache, and a message file that cannot be opened.

#include <cstdio>
#include <string>

#include "JexClientTestContext.h"
#include "JexCommonClientMailStore.h"
#include "JexNumbers.h"

using namespace clientcore;

namespace {
// Each test builds a store over the fresh host root and compares what its getters return with what
// a second reader, the sqlite3 tool, finds in the files. The tool runs while the store is still
// open, so a table counts only once it is really in the file.
class JexCommonClientMailStoreTest : public ClientCoreTest {
 protected:
  // The query stands in double quotes on a shell command line, so it must hold no double quote,
  // dollar sign or backtick. Error output is merged into the result, so a missing tool or an
  // unreadable file shows up as a text mismatch; a pipe that fails to open gives an empty string.
  std::string Sqlite(const std::string& file, const std::string& query) {
    std::string command = "sqlite3 '" + HostPath("Home/data/a0/s256/" + file) + "' \"" + query + "\" 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      // The buffer is not null-terminated, so exactly the n bytes read are appended.
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  static JexIntArrayMap Record() {
    JexIntArrayMap record;
    record.put(0x101801, JexString(u"subject"));
    return record;
  }
};
}  // namespace

TEST_F(JexCommonClientMailStoreTest, OpensTheFourStoresInTheMailFolderOfAccountZero) {
  TestContext context;
  JexCommonClientMailStore store(&context, true, true);
  ASSERT_EQ(store.initialize(), JEX_S_OK);
  ASSERT_NE(store.getMessageDb(), nullptr);
  ASSERT_NE(store.getFolderDb(), nullptr);
  ASSERT_NE(store.getKeywordIndex(), nullptr);
  ASSERT_NE(store.getConversationManager(), nullptr);

  int64_t mail = 0, folder = 0;
  ASSERT_TRUE(store.getMessageDb()->addRecord(mail, Record()));
  ASSERT_TRUE(store.getFolderDb()->addRecord(folder, Record()));
  // The first id is the store's base plus one: 0x100000 + 1 for messages, 0x1000 + 1 for folders.
  EXPECT_EQ(mail, 0x100001);
  EXPECT_EQ(folder, 0x1001);
  // The mail lists' fields of 100 messages are cached.
  JexSimpleDbDataStoreFieldCache& cache = store.getMessageDb()->getFieldCache();
  EXPECT_EQ(cache.recordLimit, 100);
  for (uint32_t key : {0x101805u, 0x101801u, 0x101803u, 0x101804u, 0x10180Cu, 0x101819u, 0x100C13u})
    EXPECT_TRUE(cache.isCachedField(key)) << key;
  // 0x101802 lies between two cached keys, so the cache goes by single fields and not by a key
  // range.
  EXPECT_FALSE(cache.isCachedField(0x101802));
  EXPECT_FALSE(store.getFolderDb()->getFieldCache().isEnabled());

  // The tool pads names into columns as wide as the longest one, here conversation_message with 20
  // characters, plus two spaces. Another table would change the spacing as well as the names.
  EXPECT_EQ(Sqlite("maildb", ".tables"), "conversation          maildb_info0        \nconversation_message  maildb_table0       \n");
  EXPECT_EQ(Sqlite("folderdb", ".tables"), "folderdb_info0   folderdb_table0\n");
  EXPECT_EQ(Sqlite("keyworddb", ".tables"), "keywords  messages\n");
}

TEST_F(JexCommonClientMailStoreTest, NothingIsMadeUntilAStoreIsFirstAskedFor) {
  // A start without a mail account makes no mail file; the first getter
  // opens them all, once.
  TestContext context;
  JexCommonClientMailStore store(&context, true, true);
  EXPECT_FALSE(store.isOpened());
  // This has to run before any getter, since the first one creates the files.
  for (const char16_t* file : {u"/Home/data/a0/s256/maildb", u"/Home/data/a0/s256/folderdb",
                               u"/Home/data/a0/s256/keyworddb"})
    EXPECT_FALSE(JexSimpleDb::exists(JexString(file)));
  JexSimpleDb* folders = store.getFolderDb();
  ASSERT_NE(folders, nullptr);
  EXPECT_TRUE(store.isOpened());
  EXPECT_NE(store.getMessageDb(), nullptr);
  EXPECT_NE(store.getKeywordIndex(), nullptr);
  EXPECT_EQ(store.getFolderDb(), folders);
  // A late initialize succeeds without reopening, so pointers handed out earlier stay the current
  // ones.
  EXPECT_EQ(store.initialize(), JEX_S_OK);
  EXPECT_EQ(store.getFolderDb(), folders);
  EXPECT_EQ(Sqlite("folderdb", ".tables"), "folderdb_info0   folderdb_table0\n");
}

TEST_F(JexCommonClientMailStoreTest, WithoutTheKeywordFlagNoKeywordFileIsMade) {
  TestContext context;
  JexCommonClientMailStore store(&context, false, false);
  ASSERT_EQ(store.initialize(), JEX_S_OK);
  EXPECT_EQ(store.getKeywordIndex(), nullptr);
  EXPECT_EQ(store.getConversationManager(), nullptr);
  EXPECT_NE(store.getMessageDb(), nullptr);
  EXPECT_FALSE(JexSimpleDb::exists(JexString(u"/Home/data/a0/s256/keyworddb")));
  // With both flags false the message file also lacks the two conversation tables.
  EXPECT_EQ(Sqlite("maildb", ".tables"), "maildb_info0   maildb_table0\n");
}

TEST_F(JexCommonClientMailStoreTest, AMessageFileThatCannotBeOpenedLeavesTheOthersWorking) {
  WriteFile("Home/data/a0/s256/maildb", std::string(4096, 'x'));
  TestContext context;
  JexCommonClientMailStore store(&context, true, true);
  // Success here does not mean that every store opened; callers have to check each getter for
  // null.
  EXPECT_EQ(store.initialize(), JEX_S_OK);
  EXPECT_EQ(store.getMessageDb(), nullptr);
  // The conversation tables live in the message file, so this manager is lost with it although the
  // flags ask for it.
  EXPECT_EQ(store.getConversationManager(), nullptr);
  EXPECT_NE(store.getFolderDb(), nullptr);
  EXPECT_NE(store.getKeywordIndex(), nullptr);
  // The damaged file is left as it was.
  EXPECT_EQ(ReadFile("Home/data/a0/s256/maildb"), std::string(4096, 'x'));
}
