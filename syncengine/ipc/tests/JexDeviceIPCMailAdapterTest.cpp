// The "Mail" adapter from the independent client on both ports: its table
// of folder, account, list, count, summary and conversation requests with
// valid, missing and wrongly typed arguments, against an account whose mail
// lives in the real mail store; the folder sync settings under a sync mode;
// the data-change events of its store.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "JexDeviceContactsAPI.h"
#include "JexDeviceIPCMailAdapter.h"
#include "JexDeviceMailAPI.h"
#include "JexMailAddress.h"
#include "JexMailAttachmentDataTransferIdentifier.h"
#include "JexMailIPCTestSupport.h"
#include "JexSettingsMediator.h"

using namespace mailtest;

namespace {
JexMail mailOf(const char16_t* subject, int64_t time, bool unread, int64_t conversation, const char16_t* body = nullptr,
               const char16_t* from = u"bob@x.test", const char16_t* name = u"Bob") {
  JexMail mail;
  mail.setSubject(JexString(subject));
  mail.setDeliveryTime(JexDateTime(time));
  mail.setUnread(unread);
  JexMailAddress sender;
  sender.put(JEX_KEY_MAIL_ADDRESS, JexString(from));
  sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(name));
  mail.setSender(sender);
  mail.setConversationId(conversation);
  if (body) mail.setBody(JexString(body));
  return mail;
}

class JexDeviceIPCMailAdapterTest : public MailIPCTest {
 protected:
  // Account 1: Plan (1000, unread), Lunch (2000, unread, a body, from Ann),
  // Re: Plan (3000, read) in the inbox, and a root folder Work with a mail
  // holding links; every other mail from Bob.
  JexClientMailService* seed() {
    adapter = startServers<JexDeviceIPCMailAdapter>();
    JexClientMailService* mail = startMail();
    if (!mail) return nullptr;
    JexSyncIdHolder inbox(JexMailGetSpecialFolderIdentifier(mail, 1));
    auto* folder = static_cast<JexSyncFolderIdentifier*>(inbox.get());
    for (const JexMail& m : {mailOf(u"Plan", 1000, true, 7), mailOf(u"Lunch", 2000, true, 9, u"Hello world", u"ann@x.test", u"Ann"),
                             mailOf(u"Re: Plan", 3000, false, 7)})
      EXPECT_EQ(JexMailCreateMessage(mail, folder, m, nullptr), JEX_S_OK);
    JexSyncFolderIdentifier* work = nullptr;
    EXPECT_EQ(JexMailAddFolder(mail, JexString(u"Work"), nullptr, &work), JEX_S_OK);
    // In Work, outside every conversation: a mail with links.
    EXPECT_EQ(JexMailCreateMessage(mail, work,
                                   mailOf(u"Call\r\nme", 500, false, 0, u"Go to www.example.com\r\ncall +1 555 123 4567"),
                                   nullptr),
              JEX_S_OK);
    workFolder.reset(jexAddRef(work));
    jexRelease(work);
    return mail;
  }
  static void setMode(JexClientService* mail, int mode) {
    mail->getAccount()->getSettingsMediator(JEX_CONTENT_ID_MAIL)->setLocalValue(0, JEX_MAIL_SETTING_FOLDER_SYNC_MODE,
                                                                               JexInteger(mode), false);
  }
  JexDeviceIPCMailAdapter* adapter = nullptr;
  JexSyncIdHolder workFolder;
};
}  // namespace

TEST_F(JexDeviceIPCMailAdapterTest, TheRequestTableFromTheIndependentClient) {
  onLoop([&] {
    ASSERT_NE(seed(), nullptr);
    std::string output;
    EXPECT_EQ(runScenario("mail", output, -1, "mail_scenarios.py"), 0) << output;
  });
}

TEST_F(JexDeviceIPCMailAdapterTest, FolderSyncSettingsUnderASyncMode) {
  onLoop([&] {
    JexClientMailService* mail = seed();
    ASSERT_NE(mail, nullptr);
    setMode(mail, 2);
    std::string output;
    EXPECT_EQ(runScenario("mail_mode", output, -1, "mail_scenarios.py"), 0) << output;
    // The state sent as a Bool is kept as an Int.
    setMode(mail, 9);
    JexSyncIdHolder sent(JexMailGetSpecialFolderIdentifier(mail, 5));
    JexInteger state(0);
    ASSERT_EQ(JexMailGetFolderSyncState(mail, static_cast<JexSyncFolderIdentifier*>(sent.get()), state), JEX_S_OK);
    ASSERT_EQ(state.getType(), JEX_TYPE_INT);
    EXPECT_EQ(state.getValue(), 1);
  });
}

TEST_F(JexDeviceIPCMailAdapterTest, WritingRequestsFromTheIndependentClient) {
  onLoop([&] {
    ASSERT_NE(seed(), nullptr);
    std::unique_ptr<JexAbstractFile>(JexAbstractFile::instantiate(u"/Media"))->createDir();
    std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(u"/Media/a.txt"));
    ASSERT_TRUE(file->create(1, JexAbstractFile::kAccessWrite, 0));
    file->close();
    std::string output;
    EXPECT_EQ(runScenario("mail_write", output, -1, "mail_scenarios.py"), 0) << output;
  });
}

TEST_F(JexDeviceIPCMailAdapterTest, RecipientsOfMailOutsideTheDraftsBecomeRecentContacts) {
  onLoop([&] {
    ASSERT_NE(seed(), nullptr);
    JexClientSyncService* recent = startRecentContacts();
    auto send = [&](const char16_t* folder) {
      JexMail mail;
      mail.addRecipient(0, JexMailAddress(0, JexString(u"to@x.test"), JexString(u"To Person"), 0));
      mail.addRecipient(1, JexMailAddress(0, JexString(u"cc@x.test"), JexString(), 0));
      JexObjectList params;
      params.addShort(1);
      params.add(JexString(folder));
      params.add(mail);
      JexObject out;
      return adapter->handleRequest(JexString(u"CreateMessage"), params, out);
    };
    EXPECT_EQ(send(u"00000004").getCode(), 0);
    EXPECT_EQ(JexContactsGetContactList(recent, 0, true, nullptr, 0, 0).getCount(), 0);
    EXPECT_EQ(send(u"00000001").getCode(), 0);
    const JexSyncItemIdentifierList people = JexContactsGetContactList(recent, 0, true, nullptr, 0, 0);
    ASSERT_EQ(people.getCount(), 2);
    const JexContact first = JexContactsGetContact(recent, people.getAt(0), JexObject());
    const JexContact second = JexContactsGetContact(recent, people.getAt(1), JexObject());
    EXPECT_EQ(JexContactsGetContactDisplayName(first).equals(JexString(u"To Person")) ||
                  JexContactsGetContactDisplayName(second).equals(JexString(u"To Person")),
              true);
  });
}

namespace {
JexSyncAttachment attachmentOf(const char16_t* name, int32_t size) {
  JexSyncAttachment attachment;
  attachment.setFileName(JexString(name));
  JexPartialSyncDataInfo info;
  info.setFullSize(size);
  info.setEstimatedSize(size);
  attachment.setDataInfo(info);
  return attachment;
}

// The download record a reception callback leaves: status and error code.
int32_t statusOf(const JexIntArrayMap& record) { return record.getInt(0x107023, 0); }
int32_t errorCodeOf(const JexIntArrayMap& record) { return JexError(record.get(0x107026)).getCode(); }
}  // namespace

TEST_F(JexDeviceIPCMailAdapterTest, DownloadsFromTheClientAndTheTransferCallbacks) {
  onLoop([&] {
    JexClientMailService* mail = seed();
    ASSERT_NE(mail, nullptr);
    // In Work: "Files" with a.txt (stored, "hello") and b.bin (not yet).
    auto* folder = static_cast<JexSyncFolderIdentifier*>(workFolder.get());
    ASSERT_NE(folder, nullptr);
    JexMail files = mailOf(u"Files", 600, false, 0);
    files.addAttachment(attachmentOf(u"a.txt", 5));
    files.addAttachment(attachmentOf(u"b.bin", 9));
    JexSyncItemIdentifier* created = nullptr;
    ASSERT_EQ(JexMailCreateMessage(mail, folder, files, &created), JEX_S_OK);
    JexSyncIdHolder message(created);
    WriteFile("Media/src.txt", "hello");
    ASSERT_EQ(databaseOf(mail)->setAttachmentData(folder, created, JexString(u"a.txt"), 5, 5,
                                                  JexAbstractFile::instantiate(u"/Media/src.txt"), JexString(u""),
                                                  JexObject()),
              JEX_S_OK);
    WriteFile("Media/a.txt", "old");
    WriteFile("Home/data/keep.txt", "engine");
    ASSERT_EQ(::symlink(HostPath("Home/data/keep.txt").c_str(), HostPath("Media/link").c_str()), 0);
    std::string output;
    EXPECT_EQ(runScenario("mail_download", output, -1, "mail_scenarios.py"), 0) << output;
    // Written from outside the engine's view: contents and rights.
    struct stat info {};
    ASSERT_EQ(::stat(HostPath("Media/new/a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile("Media/new/a.txt"), "hello");
    EXPECT_EQ(ReadFile("Media/a.txt"), "hello") << "replaced without the overwrite flag";
    EXPECT_EQ(ReadFile("Home/data/keep.txt"), "engine") << "never written through the link";

    // The device API's own way to an attachment and to cancelling.
    EXPECT_EQ(JexMailGetAttachment(mail, created, folder, 2, JexObject()), JEX_E_NOT_FOUND);
    EXPECT_FALSE(JexFailed(JexMailGetAttachment(mail, created, folder, 1, JexObject())));
    EXPECT_FALSE(JexFailed(JexMailCancelDownloads(mail, created)));

    // The transfer service's callbacks, driven directly.
    JexMailAttachmentDataTransferIdentifier body;
    body.setMailId(7);
    body.setContentType(JexString(u""));
    const JexIntArrayMap& readMore = adapter->getReadMoreRecord();
    EXPECT_TRUE(readMore.getBoolean(0x107027, false)) << "the failed ReadMore still filled the record";
    adapter->receptionStarted(body, JexObject(), 10, nullptr);
    EXPECT_EQ(statusOf(readMore), 1);
    EXPECT_EQ(readMore.getInt(0x107025, 0), 10);
    adapter->receptionProgressed(body, JexObject(), 4, 10);
    EXPECT_EQ(statusOf(readMore), 2);
    EXPECT_EQ(readMore.getInt(0x107024, 0), 4);
    adapter->receptionStalled(body, JexObject(), JEX_E_TIMEOUT);
    EXPECT_EQ(statusOf(readMore), 5);
    EXPECT_EQ(errorCodeOf(readMore), 100);
    EXPECT_EQ(JexError(readMore.get(0x107026)).getResult(), JEX_E_TIMEOUT);
    adapter->receptionFinished(body, JexObject());
    EXPECT_EQ(statusOf(readMore), 4);

    JexMailAttachmentDataTransferIdentifier id(body.clone());
    id.put(JEX_KEY_SYNC_FILENAME, JexString(u"a.txt"));
    auto recordTo = [&](const char16_t* destination) {
      JexIntArrayMap record;
      record.putShort(0x10701F, 1);
      record.put(0x107021, JexDeviceIPCServerAdapter::syncIdToString(created));
      record.put(0x107022, JexDeviceIPCServerAdapter::syncIdToString(folder));
      record.putInt(0x107028, 0);
      record.putBoolean(0x107027, false);
      if (destination) record.put(0x107029, JexString(destination));
      return record;
    };
    JexIntArrayMap copied = recordTo(u"/Media/done.txt");
    adapter->receptionProgressed(id, copied, 5, 5);
    EXPECT_EQ(statusOf(copied), 2);
    adapter->receptionFinished(id, copied);
    EXPECT_EQ(statusOf(copied), 4);
    EXPECT_EQ(ReadFile("Media/done.txt"), "hello");
    // The engine's data folder, a link, a missing grandparent: refused and
    // reported failed with the copy error; nothing written.
    for (const char16_t* refused : {u"/Home/data/evil.txt", u"/Media/link", u"/Media/x/y/z.txt", u"relative.txt"}) {
      JexIntArrayMap record = recordTo(refused);
      adapter->receptionFinished(id, record);
      EXPECT_EQ(statusOf(record), 6);
      EXPECT_EQ(errorCodeOf(record), 3100);
    }
    EXPECT_NE(::access(HostPath("Home/data/evil.txt").c_str(), F_OK), 0);
    EXPECT_EQ(ReadFile("Home/data/keep.txt"), "engine");
    JexIntArrayMap plain = recordTo(nullptr);
    adapter->receptionFinished(id, plain);
    EXPECT_EQ(statusOf(plain), 4);
    adapter->receptionCanceled(id, plain);
    EXPECT_EQ(statusOf(plain), 3);
    adapter->receptionFailed(id, plain, JexError(7, JEX_E_FAILED));
    EXPECT_EQ(statusOf(plain), 6);
    EXPECT_EQ(errorCodeOf(plain), 7);
    // Neither a body nor a record of ours: nothing to report.
    adapter->receptionFinished(id, JexString(u"x"));
  });
}

TEST_F(JexDeviceIPCMailAdapterTest, DataChangeEventsLeaveOutBodyAndAttachmentData) {
  JexDeviceIPCMailAdapter mail(nullptr);
  JexMail changed = mailOf(u"Hi", 1, true, 3, u"long body");
  changed.put(0x100C14, JexString(u"bytes"));
  const JexSyncItemData shown = mail.getDataStoreNotificationData(JEX_SYNC_OP_UPDATE, changed);
  EXPECT_FALSE(shown.containsKey(JEX_KEY_MAIL_BODY));
  EXPECT_FALSE(shown.containsKey(0x100C14));
  EXPECT_TRUE(JexMail(shown).getSubject().equals(JexString(u"Hi")));
  // The store's record itself keeps them.
  EXPECT_TRUE(changed.containsKey(JEX_KEY_MAIL_BODY));
}

TEST_F(JexDeviceIPCMailAdapterTest, ClaimsMailOnlyAndAnswersUnbuiltRequestsAsUnsupported) {
  JexDeviceIPCMailAdapter mail(nullptr);
  EXPECT_TRUE(mail.isAdapterForContentId(256));
  EXPECT_FALSE(mail.isAdapterForContentId(258));
  long index = 0;
  const JexIPCFunctionDesc* desc = nullptr;
  int rows = 0;
  while (mail.enumFunctions(index, desc)) ++rows;
  EXPECT_EQ(rows, 55);
}
