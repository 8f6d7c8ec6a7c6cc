// The mail device API on the real mail store: folders and paths, which
// folders the sync mode synchronises, message lists, counts and
// conversations, changes, deletions and moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexAppointment.h"
#include "JexDeviceMailAPI.h"
#include "JexMeetingParticipant.h"
#include "JexMailAddress.h"
#include "JexMailIPCTestSupport.h"
#include "JexSettingsMediator.h"

using namespace mailtest;

namespace {
// Runs the mail device API against a started mail service and checks both the returned results and
// what later reads of the store show. Each test does its work inside onLoop and calls start first,
// then fetches special folders by number and adds folders or messages. Identifiers are reduced to
// int64 values, so lists can be compared with plain vectors, and those handed back are put in
// holders or released by hand. The sync mode is an account setting that changes both folder flags
// and where messages may move. Text made by narrow keeps only the low byte of each character, so
// it suits ASCII alone.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text);
  return out;
}

int64_t valueOf(const JexSyncItemIdentifier* id) { return JexCommonClientSyncItemIdentifier::valueOf(id); }

// Keeps the order of the list, so comparing the result with a vector checks sorting as well as
// membership.
std::vector<int64_t> values(const JexSyncItemIdentifierList& ids) {
  std::vector<int64_t> out;
  for (int32_t i = 0; i < ids.getCount(); ++i) out.push_back(valueOf(ids.getAt(i)));
  return out;
}

// A conversation of 0 leaves the conversation id unset. The display name stays Bob even when
// another address is passed.
JexMail mailOf(const char16_t* subject, int64_t time, bool unread, int64_t conversation = 0,
               const char16_t* from = u"bob@x.test") {
  JexMail mail;
  mail.setSubject(JexString(subject));
  mail.setDeliveryTime(JexDateTime(time));
  mail.setUnread(unread);
  JexMailAddress sender;
  sender.put(JEX_KEY_MAIL_ADDRESS, JexString(from));
  sender.put(JEX_KEY_MAIL_ADDRESS_DISPLAY_NAME, JexString(u"Bob"));
  mail.setSender(sender);
  if (conversation) mail.setConversationId(conversation);
  return mail;
}

// Adds nothing to the base adapter; it supplies the type that startServers needs as its template
// argument.
class NoAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit NoAdapter(JexClientContext* context) : JexDeviceIPCServerAdapter(context, JexString(u"None")) {}
};

class JexDeviceMailAPITest : public MailIPCTest {
 protected:
  // The server side: the mail service started over the store.
  JexClientMailService* start() {
    startServers<NoAdapter>();
    return startMail();
  }
  // The numbers used in these tests are 1 inbox, 2 outbox, 3 deleted items, 4 drafts and 5 sent
  // items. Callers put the result in a holder at once.
  static JexSyncFolderIdentifier* special(JexClientService* mail, long n) {
    return JexMailGetSpecialFolderIdentifier(mail, n);
  }
  // Hands back only the number, read while the holder still has the identifier. Tests that need an
  // identifier again build a local one from that number.
  int64_t add(JexClientService* mail, JexSyncFolderIdentifier* folder, const JexMail& message) {
    JexSyncItemIdentifier* id = nullptr;
    EXPECT_EQ(JexMailCreateMessage(mail, folder, message, &id), JEX_S_OK);
    JexSyncIdHolder held(id);
    return valueOf(id);
  }
  static void setMode(JexClientService* mail, int mode) {
    mail->getAccount()->getSettingsMediator(JEX_CONTENT_ID_MAIL)->setLocalValue(0, JEX_MAIL_SETTING_FOLDER_SYNC_MODE,
                                                                               JexInteger(mode), false);
  }
};
}  // namespace

TEST_F(JexDeviceMailAPITest, FoldersAndPaths) {
  onLoop([&] {
    JexClientMailService* mail = start();
    JexSyncIdHolder inbox(special(mail, 1));
    JexSyncFolderIdentifier* work = nullptr;
    ASSERT_EQ(JexMailAddFolder(mail, JexString(u"Work"), static_cast<JexSyncFolderIdentifier*>(inbox.get()), &work),
              JEX_S_OK);
    JexSyncIdHolder workHeld(work);
    JexSyncFolderIdentifier* deep = nullptr;
    // Nests a second level below Work, so that path lookups have to walk more than one user
    // folder.
    ASSERT_EQ(JexMailAddFolder(mail, JexString(u"Deep"), work, &deep), JEX_S_OK);
    JexSyncIdHolder deepHeld(deep);
    EXPECT_EQ(values(JexMailGetFolderList(mail, static_cast<JexSyncFolderIdentifier*>(inbox.get()))),
              std::vector<int64_t>{valueOf(work)});
    EXPECT_TRUE(JexMailGetFolder(mail, work).getFolderName().equals(JexString(u"Work")));

    // One trailing slash is accepted, but an empty segment inside or at the front is an invalid
    // parameter. Names match by case, so "/inbox" is not found. "Inbox" without a leading slash
    // succeeds with folder 0, the same as "/", while an empty path is not found. The -1 in failing
    // rows is a filler that is never compared.
    struct Row {
      const char16_t* path;
      JexResult result;
      int64_t folder;
    } rows[] = {
        {u"/", JEX_S_OK, 0},
        {u"Inbox", JEX_S_OK, 0},
        {u"/Inbox", JEX_S_OK, 1},
        {u"/Inbox/", JEX_S_OK, 1},
        {u"/DeletedItems", JEX_S_OK, 3},
        {u"/Junk E-mail", JEX_S_OK, 6},
        {u"/Inbox/Work", JEX_S_OK, valueOf(work)},
        {u"/Inbox/Work/", JEX_S_OK, valueOf(work)},
        {u"/Inbox/Work/Deep", JEX_S_OK, valueOf(deep)},
        {u"/Inbox//Work", JEX_E_INVALID_PARAMETER, -1},
        {u"//Inbox", JEX_E_INVALID_PARAMETER, -1},
        {u"/Inbox/work", JEX_E_NOT_FOUND, -1},
        {u"/inbox", JEX_E_NOT_FOUND, -1},
        {u"", JEX_E_NOT_FOUND, -1},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(narrow(row.path));
      // Starts as an address that no lookup can return and that is never dereferenced. If a
      // failing call wrote anything to it, even null, the comparison below would notice.
      JexSyncFolderIdentifier* out = reinterpret_cast<JexSyncFolderIdentifier*>(&rows[0]);
      ASSERT_EQ(JexMailGetFolderIdByPath(mail, JexString(row.path), &out), row.result);
      if (row.result != JEX_S_OK) {
        EXPECT_EQ(out, reinterpret_cast<JexSyncFolderIdentifier*>(&rows[0]));  // untouched
        continue;
      }
      // The holder is created only after success. On failure the pointer still has its marker
      // value, which is not an object that could be released.
      JexSyncIdHolder found(out);
      EXPECT_EQ(valueOf(out), row.folder);
    }

    // Renaming keeps the identifier: the same one now reads as Jobs, and the path to the child
    // folder follows the new name.
    ASSERT_EQ(JexMailRenameFolder(mail, work, JexString(u"Jobs")), JEX_S_OK);
    EXPECT_TRUE(JexMailGetFolder(mail, work).getFolderName().equals(JexString(u"Jobs")));
    JexSyncFolderIdentifier* out = nullptr;
    EXPECT_EQ(JexMailGetFolderIdByPath(mail, JexString(u"/Inbox/Jobs/Deep"), &out), JEX_S_OK);
    jexRelease(out);
    // The folder still has the child Deep when it is deleted; afterwards the inbox lists no
    // subfolders.
    ASSERT_EQ(JexMailDeleteFolder(mail, work), JEX_S_OK);
    EXPECT_EQ(JexMailGetFolderList(mail, static_cast<JexSyncFolderIdentifier*>(inbox.get())).getCount(), 0);
    // Without a service the list call gives an empty list, while the calls that return a result
    // report not found, even when a real folder identifier is passed.
    EXPECT_EQ(JexMailGetFolderList(nullptr, nullptr).getCount(), 0);
    EXPECT_EQ(JexMailAddFolder(nullptr, JexString(u"x"), nullptr, nullptr), JEX_E_NOT_FOUND);
    EXPECT_EQ(JexMailSetFolderSyncFlag(nullptr, deep, true), JEX_E_NOT_FOUND);
  });
}

TEST_F(JexDeviceMailAPITest, TheSyncModeDecidesWhichFoldersAreSynchronised) {
  onLoop([&] {
    JexClientMailService* mail = start();
    JexSyncFolderIdentifier* user = nullptr;
    ASSERT_EQ(JexMailAddFolder(mail, JexString(u"Mine"), nullptr, &user), JEX_S_OK);
    JexSyncIdHolder userHeld(user);
    // Folders: inbox, outbox, deleted, drafts, sent, user.
    struct Row {
      // The flags follow the folder order given above, with the user folder last. Modes 0 and 3
      // synchronise the same folders and differ only in the move check further down.
      int mode;
      std::vector<bool> synced;
    } rows[] = {
        {0, {true, false, false, false, false, false}},
        {2, {true, false, false, false, false, true}},
        {3, {true, false, false, false, false, false}},
        {4, {true, false, true, false, true, true}},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.mode);
      setMode(mail, row.mode);
      EXPECT_EQ(JexMailGetFolderSyncMode(mail), row.mode);
      std::vector<bool> seen;
      for (long n = 1; n <= 5; ++n) {
        JexSyncIdHolder folder(special(mail, n));
        // Starts as the opposite of the expected answer, so a call that reported success without
        // writing the flag would fail the comparison. For the inbox under mode 0 it starts false
        // and must become true.
        bool flag = !row.synced[n - 1];
        EXPECT_EQ(JexMailGetFolderSyncFlag(mail, static_cast<JexSyncFolderIdentifier*>(folder.get()), flag), JEX_S_OK);
        // 7 is neither of the two states expected here, so the call has to overwrite it. Under
        // these modes the state simply mirrors the flag as 1 or 0.
        JexInteger state(7);
        EXPECT_EQ(JexMailGetFolderSyncState(mail, static_cast<JexSyncFolderIdentifier*>(folder.get()), state), JEX_S_OK);
        EXPECT_EQ(state.getValue(), flag ? 1 : 0);
        seen.push_back(flag);
      }
      // The user folder has no special number, so it is asked separately and its flag becomes the
      // sixth entry.
      bool flag = false;
      EXPECT_EQ(JexMailGetFolderSyncFlag(mail, user, flag), JEX_S_OK);
      seen.push_back(flag);
      EXPECT_EQ(seen, row.synced);
      // The outbox takes moves even when it is not synchronised; under
      // mode 3 user folders do too.
      JexSyncIdHolder outbox(special(mail, 2)), drafts(special(mail, 4));
      EXPECT_TRUE(JexMailFolderIsValidForMessageMove(mail, static_cast<JexSyncFolderIdentifier*>(outbox.get())));
      // Drafts refuse moves under all four modes, including mode 4, which synchronises more
      // folders than the others.
      EXPECT_FALSE(JexMailFolderIsValidForMessageMove(mail, static_cast<JexSyncFolderIdentifier*>(drafts.get())));
      // The user folder refuses moves only under mode 0. Under mode 3 it accepts them although its
      // sync flag is false.
      EXPECT_EQ(JexMailFolderIsValidForMessageMove(mail, user), row.mode != 0);
    }
    // Outside the modes the folder's own settings tell.
    setMode(mail, 9);
    bool flag = false;
    ASSERT_EQ(JexMailSetFolderSyncFlag(mail, user, true), JEX_S_OK);
    // Flag and state are stored apart: 3 comes back unchanged, where the modes above would give
    // only 0 or 1.
    ASSERT_EQ(JexMailSetFolderSyncState(mail, user, JexInteger(3)), JEX_S_OK);
    EXPECT_EQ(JexMailGetFolderSyncFlag(mail, user, flag), JEX_S_OK);
    EXPECT_TRUE(flag);
    JexInteger state(0);
    EXPECT_EQ(JexMailGetFolderSyncState(mail, user, state), JEX_S_OK);
    EXPECT_EQ(state.getValue(), 3);
    JexSyncIdHolder drafts(special(mail, 4));
    // A folder without a flag of its own is not synchronised.
    EXPECT_EQ(JexMailGetFolderSyncFlag(mail, static_cast<JexSyncFolderIdentifier*>(drafts.get()), flag), JEX_S_OK);
    // The variable still held true from the user folder, so false here shows that the call wrote
    // its answer.
    EXPECT_FALSE(flag);
  });
}

TEST_F(JexDeviceMailAPITest, ListsCountsAndConversations) {
  onLoop([&] {
    JexClientMailService* mail = start();
    JexSyncIdHolder inboxHeld(special(mail, 1));
    auto* inbox = static_cast<JexSyncFolderIdentifier*>(inboxHeld.get());
    // Creation order is a, b, c but time order is a, c, b, so a list in creation order would not
    // pass for a sorted one. Messages a and c are unread; a and b share conversation 7.
    const int64_t a = add(mail, inbox, mailOf(u"Plan", 1000, true, 7));
    const int64_t b = add(mail, inbox, mailOf(u"Re: Plan", 3000, false, 7));
    const int64_t c = add(mail, inbox, mailOf(u"Lunch", 2000, true, 9, u"ann@x.test"));
    EXPECT_EQ(JexMailGetMessageCount(mail, inbox), 3);
    EXPECT_EQ(JexMailGetUnreadCount(mail, inbox), 2);
    // A null date does not mean everything: only the newest message, b at 3000, is returned.
    EXPECT_EQ(values(JexMailGetMessagesSince(mail, inbox, JexDateTime(JexObject()))), std::vector<int64_t>{b});
    // Newest comes first: b at 3000, then c at 2000. The parentheses keep the macro from splitting
    // its arguments at the comma inside the braces.
    EXPECT_EQ(values(JexMailGetMessagesSince(mail, inbox, JexDateTime(int64_t{1500}))), (std::vector<int64_t>{b, c}));
    // The bound is exclusive, so a message delivered at exactly 3000 is left out.
    EXPECT_EQ(values(JexMailGetMessagesSince(mail, inbox, JexDateTime(int64_t{3000}))), std::vector<int64_t>{});
    // In ascending order the messages are a, c, b. The 1 skips the first of them, and the 0 after
    // it sets no limit, which leaves c and b.
    EXPECT_EQ(values(JexMailGetMessageList(mail, inbox, JEX_KEY_MAIL_DELIVERY_TIME, true, nullptr, 1, 0, nullptr)),
              (std::vector<int64_t>{c, b}));

    JexSyncItemIdentifierList folders;
    folders.add(inbox);
    JexObjectList conversations;
    ASSERT_EQ(JexMailGetConversationList(mail, conversations, folders, JEX_KEY_MAIL_DELIVERY_TIME, true), JEX_S_OK);
    // Three messages give two entries, because conversation 7 is listed once for both of its
    // messages.
    ASSERT_EQ(conversations.getSize(), 2u);
    EXPECT_EQ(conversations.getLongAt(0, 0), 7);
    EXPECT_EQ(conversations.getLongAt(1, 0), 9);

    JexMailConversationSummary one;
    ASSERT_EQ(JexMailGetConversationSummary(mail, one, folders, JexLong(7)), JEX_S_OK);
    EXPECT_EQ(one.getInt(JEX_KEY_MAIL_TOTAL_COUNT, 0), 2);
    EXPECT_EQ(one.getInt(JEX_KEY_MAIL_UNREAD_COUNT, 0), 1);
    // The subject comes from the newer message b, not from a, which began the conversation.
    EXPECT_TRUE(JexString(one.get(JEX_KEY_MAIL_SUBJECT)).equals(JexString(u"Re: Plan")));
    JexMailConversationSummary untouched;
    // No message belongs to conversation 5. The call fails and leaves the summary it was given
    // empty.
    EXPECT_EQ(JexMailGetConversationSummary(mail, untouched, folders, JexLong(5)), JEX_E_NOT_FOUND);
    EXPECT_EQ(untouched.getSize(), 0);

    // Requested ids keep their order; one without messages stays bare.
    JexObjectList requested, summaries;
    requested.addLong(5);
    requested.addLong(9);
    // Unlike the single call above, an id without messages is no error here; it still gets an
    // entry, so results line up with the requested ids.
    ASSERT_EQ(JexMailGetConversationSummaries(mail, summaries, folders, requested), JEX_S_OK);
    ASSERT_EQ(summaries.getSize(), 2u);
    // The default of -1 tells a stored count of zero from a missing key.
    EXPECT_EQ(JexIntArrayMap(summaries.getAt(0)).getInt(JEX_KEY_MAIL_TOTAL_COUNT, -1), 0);
    EXPECT_EQ(JexIntArrayMap(summaries.getAt(1)).getInt(JEX_KEY_MAIL_TOTAL_COUNT, -1), 1);
    // Without ids: newest conversation first.
    JexObjectList all;
    // An empty request stands for all conversations in the folders. Conversation 7 leads because
    // its newest message is from 3000, while that of 9 is from 2000.
    ASSERT_EQ(JexMailGetConversationSummaries(mail, all, folders, JexObjectList()), JEX_S_OK);
    ASSERT_EQ(all.getSize(), 2u);
    EXPECT_EQ(JexIntArrayMap(all.getAt(0)).getLong(JEX_KEY_MAIL_CONVERSATION_ID, 0), 7);
    EXPECT_EQ(JexIntArrayMap(all.getAt(0)).getInt(JEX_KEY_MAIL_TOTAL_COUNT, 0), 2);

    (void)a;
  });
}

TEST_F(JexDeviceMailAPITest, ChangesDeletionsAndMoves) {
  onLoop([&] {
    JexClientMailService* mail = start();
    setMode(mail, 0);
    JexSyncIdHolder inboxHeld(special(mail, 1)), deletedHeld(special(mail, 3)), sentHeld(special(mail, 5));
    auto* inbox = static_cast<JexSyncFolderIdentifier*>(inboxHeld.get());
    JexSyncFolderIdentifier* user = nullptr;
    ASSERT_EQ(JexMailAddFolder(mail, JexString(u"Mine"), nullptr, &user), JEX_S_OK);
    JexSyncIdHolder userHeld(user);
    const int64_t a = add(mail, user, mailOf(u"Kept", 1000, true));
    JexCommonClientSyncItemIdentifier idA(a);
    // Marks the message as read, and the last argument comes back as the choice to omit the read
    // receipt. The subject check below shows that the other fields survive the update.
    ASSERT_EQ(JexMailSetMessageUnread(mail, &idA, user, false, JexBoolean(true)), JEX_S_OK);
    const JexMail read = JexMailGetMessage(mail, &idA, user, JexObject());
    EXPECT_FALSE(read.getUnread());
    EXPECT_TRUE(read.omitReadReceipt());
    EXPECT_TRUE(read.getSubject().equals(JexString(u"Kept")));

    // Into deleted or sent items is refused and changes nothing.
    for (JexSyncItemIdentifier* into : {deletedHeld.get(), sentHeld.get()})
      EXPECT_EQ(JexMailMoveMessage(mail, &idA, user, static_cast<JexSyncFolderIdentifier*>(into), nullptr),
                JEX_E_MAIL_MOVE_REFUSED);
    // The original must still be there after both refusals, since a move that deleted before
    // checking its target would lose the message.
    EXPECT_EQ(JexMailGetMessageCount(mail, user), 1);
    // Under mode 0 the user folder is not synchronised: the copy is made
    // in the inbox with a new id, then the original goes.
    JexSyncItemIdentifier* moved = nullptr;
    ASSERT_EQ(JexMailMoveMessage(mail, &idA, user, inbox, &moved), JEX_S_OK);
    JexSyncIdHolder movedHeld(moved);
    EXPECT_NE(valueOf(moved), a);
    EXPECT_EQ(JexMailGetMessageCount(mail, user), 0);
    EXPECT_TRUE(JexMailGetMessage(mail, moved, inbox, JexObject()).getSubject().equals(JexString(u"Kept")));
    // The old id no longer leads anywhere: reading it gives a null message, so callers have to go
    // on with the id returned by the move.
    EXPECT_TRUE(JexMailGetMessage(mail, &idA, user, JexObject()).isNull());

    const int64_t b = add(mail, inbox, mailOf(u"Pruned", 2000, true));
    JexCommonClientSyncItemIdentifier idB(b);
    ASSERT_EQ(JexMailPruneMessage(mail, &idB, inbox), JEX_S_OK);
    // After pruning, the message can no longer be read from the inbox, and the read gives a null
    // object instead of an error.
    EXPECT_TRUE(JexMailGetMessage(mail, &idB, inbox, JexObject()).isNull());
    // Cancelling is only for the outbox.
    EXPECT_EQ(JexMailCancelSendingMessage(mail, moved, inbox), JEX_E_INVALID_PARAMETER);
    JexSyncIdHolder outboxHeld(special(mail, 2));
    auto* outbox = static_cast<JexSyncFolderIdentifier*>(outboxHeld.get());
    const int64_t c = add(mail, outbox, mailOf(u"Out", 3000, false));
    JexCommonClientSyncItemIdentifier idC(c);
    ASSERT_EQ(JexMailDeleteMessage(mail, &idC, outbox), JEX_S_OK);
    EXPECT_EQ(JexMailGetMessageCount(mail, outbox), 0);
    // The folder is the right one this time, so the answer is not found for the deleted message,
    // not the invalid parameter that the inbox gave.
    EXPECT_EQ(JexMailCancelSendingMessage(mail, &idC, outbox), JEX_E_NOT_FOUND);
    EXPECT_EQ(JexMailUpdateMessage(nullptr, &idC, outbox, JexMail()), JEX_E_NOT_FOUND);
  });
}

TEST_F(JexDeviceMailAPITest, AnsweringAMeetingRequestQueuesTheResponse) {
  onLoop([&] {
    JexClientMailService* mail = start();
    JexSyncIdHolder inboxHeld(special(mail, 1)), outboxHeld(special(mail, 2));
    auto* inbox = static_cast<JexSyncFolderIdentifier*>(inboxHeld.get());
    auto* outbox = static_cast<JexSyncFolderIdentifier*>(outboxHeld.get());
    JexMeetingParticipant boss;
    boss.setEmailAddress(JexString(u"boss@x.test"));
    boss.setDisplayName(JexString(u"Boss"));
    boss.setRole(0);
    JexObjectList attendees;
    // The only attendee, with role 0, is the person the queued answer is addressed to at the end.
    attendees.add(boss);
    JexAppointment meeting;
    meeting.setSummary(JexString(u"Plan"));
    meeting.setAttendees(attendees);
    JexMail request = mailOf(u"Invitation: Plan", 1000, true);
    // Message type and meeting data are what set this request apart from the plain message below,
    // which is refused with an invalid parameter.
    request.setMessageType(1);
    request.setMeetingData(meeting);
    JexCommonClientSyncItemIdentifier requestId(add(mail, inbox, request));
    JexCommonClientSyncItemIdentifier plainId(add(mail, inbox, mailOf(u"Plain", 2000, true)));

    EXPECT_EQ(JexMailRespondToMeetingNotice(mail, &plainId, inbox, 3, 1, JexString(), JexString()), JEX_E_INVALID_PARAMETER);
    EXPECT_EQ(JexMailRespondToMeetingNotice(mail, &requestId, inbox, 5, 0, JexString(), JexString()), JEX_S_OK);
    EXPECT_EQ(JexMailGetMessageCount(mail, outbox), 0);  // recipients 0: no mail
    ASSERT_EQ(JexMailRespondToMeetingNotice(mail, &requestId, inbox, 4, 1, JexString(), JexString()), JEX_S_OK);
    const JexSyncItemIdentifierList queued = JexMailGetMessageList(mail, outbox, JEX_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, 0, nullptr);
    // Exactly one message is queued: the earlier answer with recipients 0 added none, and this one
    // added a single mail.
    ASSERT_EQ(queued.getCount(), 1);
    const JexMail answer = JexMailGetMessage(mail, queued.getAt(0), outbox, JexObject());
    // The subject carries the meeting's summary, "Plan", without the "Invitation: " prefix of the
    // request mail.
    EXPECT_EQ(narrow(answer.getSubject().c_str()), "Declined: Plan");
    // Both strings passed to the call were null, which leaves just two line breaks as the body.
    EXPECT_EQ(narrow(answer.getBody().c_str()), "\n\n");
    ASSERT_EQ(answer.getRecipientCount(0), 1u);
    EXPECT_EQ(narrow(answer.getRecipient(0, 0).getAddress().c_str()), "boss@x.test");
    // The request keeps the answer: declined, free.
    const JexAppointment marked = JexMailGetMessage(mail, &requestId, inbox, JexObject()).getMeetingData();
    // The status equals the response code of the second answer, 4, so it has replaced anything
    // kept from the first answer, 5.
    EXPECT_EQ(marked.getMeetingStatus(), 4);
    EXPECT_EQ(marked.getBusyType(), 2);
    // The test never sets this stamp on the meeting, so a value here was added after the meeting
    // was built.
    EXPECT_FALSE(marked.getDateTimeStamp().isNull());
  });
}
