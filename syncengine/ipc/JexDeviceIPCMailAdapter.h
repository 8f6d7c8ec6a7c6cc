#pragma once
// The IPC adapter "Mail": the mail of every account (content 256) for local
// applications: folders and their sync settings, reload and send/receive,
// the extra features, message lists, counts, summaries and conversations.
// A request naming an account first finds the account's ready mail
// service; folder and message ids travel as 16-digit strings. Logs to
// "IPC.Mail". Main thread only.

#include "JexDeviceIPCServerAdapter.h"
#include "JexMail.h"
#include "JexSyncItem.h"

class JexInputStream;

class JexClientSyncService;
class JexSyncFolderIdentifier;

class JexDeviceIPCMailAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCMailAdapter(JexClientContext* context);
  ~JexDeviceIPCMailAdapter() override;

  bool isAdapterForContentId(uint16_t contentId) const override { return contentId == 256; }
  // A changed message's data without its body and attachment data.
  JexSyncItemData getDataStoreNotificationData(JexSyncOp op, const JexSyncItemData& data) override;
  // A copy of the message whose sender and recipients carry the names the
  // phone's address book gives their addresses; 0.
  JexResult checkEmailDisplayName(JexClientSyncService* service, const JexIntArrayMap& in, JexMail& out);
  // The name of the phone's address-book contact with the address; empty
  // when there is none.
  JexString getLocalContactFromEmail(JexClientSyncService* service, const JexString& email);
  // Keeps the first characters of a record's body when a length is given
  // (never half a surrogate pair).
  static void cutMessageBody(JexIntArrayMap& record, const JexObject& length);

  // The record of every folder answer: a special folder's name alone, else
  // the stored folder; null for a predefined folder that is no special one.
  JexFolder getFolderObject(JexClientSyncService* service, JexSyncFolderIdentifier* folder);
  // Runs the storage monitor again before new data is stored, and after a
  // deletion while the engine waits for storage.
  void checkEFSSpaceBeforeCreate();
  void checkEFSSpaceAfterDelete();

  // The accounts a sender or search request covers (the asked one, else
  // every account with a ready mail service; skipped tells one was left
  // out) and the first usable service.
  JexError getAccIDListAndServiceWithMailServiceActived(const JexObject& account, JexObjectList& accounts,
                                                        JexClientSyncService*& service, bool& skipped);

  // Offers every recipient of the message to the recent contacts.
  void processAllRecipients(const JexIntArrayMap& message);
  // The threading fields of a reply or forward from its original, when the
  // connector wants them: 0, 0x10001 not applicable, 0xC0010004 original
  // not found.
  JexResult setMessageIdFields(JexClientSyncService* service, JexMail& mail);
  // Checks the message's attachments and puts them into the form the store
  // keeps (in place).
  JexError validateAttachmentData(JexIntArrayMap& message, JexClientSyncService* service);
  JexSyncAttachment getOriginalAttachment(JexClientSyncService* service, const JexIntArrayMap& message,
                                          const JexSyncAttachment& attachment);

  // The attachment at the index of the whole message's attachment list;
  // "Not found" when the message, its list or the entry is missing.
  JexResult getMessageAttachment(JexClientSyncService* service, JexSyncFolderIdentifier* folder,
                                 JexSyncItemIdentifier* message, int32_t index, JexSyncAttachment& attachment);
  // Copies the stream into a new owner-only file at the destination (its
  // last folder created when missing). Only a plain absolute path outside
  // the engine's data whose file, if any, is a regular file is written
  // ("Bad file name"); links are never followed. A failed copy removes the
  // file.
  JexResult copyAttachmentData(JexInputStream* stream, const JexString& destination);
  // Every step of a body or attachment transfer goes out as
  // "Event.DownloadProgress".
  void receptionStarted(const JexObject& id, const JexObject& user, long total, bool* accept) override;
  void receptionProgressed(const JexObject& id, const JexObject& user, long current, long total) override;
  void receptionCanceled(const JexObject& id, const JexObject& user) override;
  void receptionFinished(const JexObject& id, const JexObject& user) override;
  void receptionFailed(const JexObject& id, const JexObject& user, const JexError& error) override;
  void receptionStalled(const JexObject& id, const JexObject& user, JexResult result) override;
  // The record that describes the body transfer of the latest ReadMore.
  const JexIntArrayMap& getReadMoreRecord() const { return m_readMore; }

  // A handler: the request's parameters in table order and the answer.
  using Handler = JexError (JexDeviceIPCMailAdapter::*)(const JexObjectList& params, JexObject& out);

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  // The account's ready mail service (parameter 0) and, when asked, the
  // folder of a parameter.
  JexError openAccount(const JexObjectList& params, JexClientSyncService*& service);
  JexError openFolder(JexClientSyncService* service, const JexObject& text, JexSyncIdHolder& folder);
  JexError folderSyncModeGate(JexClientSyncService* service);
  // The account, the folder of parameter 1 and, when gated, the sync mode.
  JexError openFolderRequest(const JexObjectList& params, JexClientSyncService*& service, JexSyncIdHolder& folder,
                             bool gated);
  // The folder of a parameter that, when asked, must have a record.
  JexError openMailFolder(JexClientSyncService* service, const JexObject& text, JexSyncIdHolder& folder, bool mustExist);
  JexError openConversationFolders(const JexObjectList& params, JexClientSyncService*& service,
                                   JexSyncItemIdentifierList& folders);
  JexError countMessages(const JexObjectList& params, JexObject& out, bool unreadOnly);
  // The message of parameters 0-3 (account, folder, message, fields) with
  // its id string; a null mail when it cannot be read.
  JexError readMessage(const JexObjectList& params, JexClientSyncService*& service, JexMail& mail);
  JexError openSenderRequest(const JexObjectList& params, JexObjectList& accounts, JexClientSyncService*& service,
                              JexSyncItemIdentifierList& folders, const char16_t* folderError);
  // Parameters 0-2: account, folder, message.
  JexError openMessageRequest(const JexObjectList& params, JexClientSyncService*& service, JexSyncIdHolder& message,
                              JexSyncIdHolder& folder);
  // Parameters 0, 1 and 3: account, source and destination folders; and
  // the message of parameter 2 when asked.
  JexError openMoveRequest(const JexObjectList& params, JexClientSyncService*& service, JexSyncIdHolder& source,
                           JexSyncIdHolder& destination, JexSyncIdHolder* message = nullptr);
  JexError openOutbox(JexClientSyncService* service, const JexObject& toDrafts, JexSyncIdHolder& outbox,
                      JexSyncIdHolder& drafts);
  JexResult cancelOne(JexClientSyncService* service, JexSyncItemIdentifier* message, const JexSyncIdHolder& outbox,
                      const JexSyncIdHolder& drafts, JexSyncIdHolder& moved);
  // Deletes, or removes from the phone only when the flag is false.
  JexResult removeMessage(JexClientSyncService* service, JexSyncItemIdentifier* message,
                          JexSyncFolderIdentifier* folder, const JexObject& onServer);
  // An attachment from a file of the phone: a regular file outside the
  // engine's data, by its canonical path.
  JexError checkLocalAttachment(JexSyncAttachment& attachment);
  JexError summariesAcrossAccounts(const JexObjectList& params, JexObject& out, bool inboxOnly);

  JexError handleReload(const JexObjectList& params, JexObject& out);
  JexError handleGetUpdates(const JexObjectList& params, JexObject& out);
  JexError handleGetFolderList(const JexObjectList& params, JexObject& out);
  JexError handleGetFolder(const JexObjectList& params, JexObject& out);
  JexError handleGetFolderSummaries(const JexObjectList& params, JexObject& out);
  JexError handleCreateFolder(const JexObjectList& params, JexObject& out);
  JexError handleDeleteFolder(const JexObjectList& params, JexObject& out);
  JexError handleRenameFolder(const JexObjectList& params, JexObject& out);
  JexError handleMoveFolder(const JexObjectList& params, JexObject& out);
  JexError handleGetFolderSyncFlag(const JexObjectList& params, JexObject& out);
  JexError handleSetFolderSyncFlag(const JexObjectList& params, JexObject& out);
  JexError handleGetFolderSyncState(const JexObjectList& params, JexObject& out);
  JexError handleSetFolderSyncState(const JexObjectList& params, JexObject& out);
  JexError handleSetFolderSyncType(const JexObjectList& params, JexObject& out);
  JexError handleSetFolderNumMessages(const JexObjectList& params, JexObject& out);
  JexError handlePurgeAttachments(const JexObjectList& params, JexObject& out);
  JexError handleGetServerExtraFeatures(const JexObjectList& params, JexObject& out);
  JexError handleSetClientExtraFeatures(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageList(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageListFiltered(const JexObjectList& params, JexObject& out);
  JexError handleGetMessagesSince(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageListAndBatch(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageSummaries(const JexObjectList& params, JexObject& out);
  JexError handleGetUnreadCount(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageCount(const JexObjectList& params, JexObject& out);
  JexError handleGetAllMessageList(const JexObjectList& params, JexObject& out);
  JexError handleGetAllInboxMessageList(const JexObjectList& params, JexObject& out);
  JexError handleGetAllInboxMessageSummaries(const JexObjectList& params, JexObject& out);
  JexError handleGetAllMessageSummaries(const JexObjectList& params, JexObject& out);
  JexError handleGetConversationList(const JexObjectList& params, JexObject& out);
  JexError handleGetConversationSummaries(const JexObjectList& params, JexObject& out);
  JexError handleGetConversationMessageList(const JexObjectList& params, JexObject& out);
  JexError handleGetMessage(const JexObjectList& params, JexObject& out);
  JexError handleCreateMessage(const JexObjectList& params, JexObject& out);
  JexError handleSendMessage(const JexObjectList& params, JexObject& out);
  JexError handleUpdateMessage(const JexObjectList& params, JexObject& out);
  JexError handleDeleteMessage(const JexObjectList& params, JexObject& out);
  JexError handleDeleteMessages(const JexObjectList& params, JexObject& out);
  JexError handleMoveMessage(const JexObjectList& params, JexObject& out);
  JexError handleMoveMessages(const JexObjectList& params, JexObject& out);
  JexError handleCopyMessage(const JexObjectList& params, JexObject& out);
  JexError handleSetMessageUnread(const JexObjectList& params, JexObject& out);
  JexError handleSetMessageFollowUp(const JexObjectList& params, JexObject& out);
  JexError handleCancelSendingMessage(const JexObjectList& params, JexObject& out);
  JexError handleCancelSendingMessages(const JexObjectList& params, JexObject& out);
  JexError handleRespondToMeetingNotice(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageListBySender(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageCountBySender(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageSenderList(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageListFilteredEx(const JexObjectList& params, JexObject& out);
  JexError handleGetMessageWithLinks(const JexObjectList& params, JexObject& out);
  JexError handleReadMore(const JexObjectList& params, JexObject& out);
  JexError handleCancelReadMore(const JexObjectList& params, JexObject& out);
  JexError handleDownloadAttachment(const JexObjectList& params, JexObject& out);
  JexError handleCancelAttachmentDownload(const JexObjectList& params, JexObject& out);
  // Account and message (parameter 1) of a read-more request.
  JexError openReadMore(const JexObjectList& params, JexClientSyncService*& service, JexSyncIdHolder& message);
  // Account, folder, message and attachment of parameters 0-3.
  JexError openAttachment(const JexObjectList& params, JexClientSyncService*& service, JexSyncIdHolder& message,
                          JexSyncIdHolder& folder, JexSyncAttachment& attachment);
  // The record a reception callback moves: the read-more record for a
  // body, the transfer's own record for an attachment; false for neither.
  bool downloadRecordOf(const JexObject& id, const JexObject& user, JexIntArrayMap& record);
  // Copies a finished attachment to the record's destination.
  JexResult copyFinishedAttachment(const JexIntArrayMap& record);

  JexIntArrayMap m_readMore;

};
