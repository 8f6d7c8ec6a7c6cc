#pragma once
// The item database of one sync service: how the sync engine (through the
// client sync data store), the services and the local applications read and
// change the items and folders of a content type on the phone, list and
// search them, and reach their bodies and attachments. Every operation has
// a default (mostly "Unsupported", 0xC0010003); the databases override what
// they keep. Changes are told to the registered notification handlers in
// registration order. Identifiers and change keys handed out through
// out-parameters carry one reference for the caller. Main thread only.

#include <cstdint>
#include <vector>

#include "JexBlob.h"
#include "JexIntArrayMap.h"
#include "JexKeyPath.h"
#include "JexObjectList.h"
#include "JexObjectTestCondition.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexSyncItem.h"
#include "JexSyncItemIdentifierList.h"

class JexAbstractFile;
class JexClientService;
class JexDataStoreNotificationHandler;
class JexInputStream;
// A condition form of the list-info queries; no database here reads one.
class JexNewCondition;
class JexSyncFolderIdentifier;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;
enum JexSyncPackageType : uint8_t;

// The item or folder argument of a notification that stands for all items
// or all folders.
JexSyncItemIdentifier* jexAllItemsMarker();
JexSyncFolderIdentifier* jexAllFoldersMarker();

class JexClientSyncDatabase {
 public:
  JexClientSyncDatabase() {}
  // Unregisters every handler still registered, the last first.
  virtual ~JexClientSyncDatabase();
  JexClientSyncDatabase(const JexClientSyncDatabase&) = delete;
  JexClientSyncDatabase& operator=(const JexClientSyncDatabase&) = delete;

  virtual JexResult initialize(const JexString&) { return JEX_S_OK; }

  // Listings. The defaults: no items; the sorted and filtered listing runs
  // the in-memory search over the plain listing.
  virtual JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder);
  virtual JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                                const JexString& keyword);
  virtual JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey, bool ascending,
                                                const JexCondition* conditions, uint32_t skip, long maxCount);
  // The in-memory search: the readable items that satisfy the condition
  // array, in sortKey order (when not 0), after skip, at most maxCount (0
  // or less: all).
  virtual JexSyncItemIdentifierList applySearchConditions(const JexSyncItemIdentifierList& ids,
                                                          JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                                          bool ascending, const JexCondition* conditions,
                                                          uint32_t skip, long maxCount);
  // A listing with its values and total, by folder or by content; none
  // here: the given outputs are emptied (the total set to 0) and the
  // answer is "Failed".
  virtual JexResult getItemListInfo(JexSyncFolderIdentifier* folder, JexObjectList* values,
                                    JexSyncItemIdentifierList* ids, JexKeyPath& sortKey, JexKeyPath* groupKey,
                                    JexNewCondition* condition, bool ascending, long start, long count, long* total,
                                    long flags);
  virtual JexResult getItemListInfo(uint32_t contentId, JexObjectList* values, JexSyncItemIdentifierList* ids,
                                    JexKeyPath& sortKey, JexKeyPath* groupKey, JexNewCondition* condition,
                                    bool ascending, long start, long count, long* total, long flags);
  // The sorted and filtered listing; the values list is not used.
  virtual JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder, uint32_t sortKey,
                                                JexObjectList* values, bool ascending, const JexCondition* conditions,
                                                uint32_t skip, long maxCount) {
    return getItemList(folder, sortKey, ascending, conditions, skip, maxCount);
  }
  // The indexed listing of an account's folder (account 0: every
  // account's, each item's account added); none here.
  virtual JexResult getItemList(JexSyncItemIdentifierList& ids, JexObjectList& accounts, uint8_t accountId,
                                JexSyncFolderIdentifier* folder, uint32_t sortKey, JexObjectList* values,
                                bool ascending, const JexCondition* conditions, uint32_t start, long count) {
    return JEX_E_UNSUPPORTED;
  }
  // A page of the listing across accounts and folders (empty: all), with
  // each item's folder and account; none here.
  virtual JexResult getItemList(JexSyncItemIdentifierList& ids, JexSyncItemIdentifierList& folderIds,
                                JexObjectList& accountIds, JexObjectList accounts, JexSyncItemIdentifierList folders,
                                uint32_t sortKey, bool ascending, JexObjectList* values,
                                const JexCondition* conditions, uint32_t start, long count) {
    return JEX_E_UNSUPPORTED;
  }
  // The text search: items whose value at one of the paths starts with the
  // text (ignoring case) and that satisfy the condition; "Invalid
  // parameter" for a text without paths. Runs the conditional listing.
  virtual JexResult getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders, const JexString& text,
                                const JexKeyPathList& paths, JexSyncItemIdentifierList& ids,
                                JexSyncItemIdentifierList& folderIds, JexObjectList& accounts,
                                const JexKeyPath& sortKey, bool ascending, const JexObjectTestCondition* condition);
  // The conditional listing across folders of an account (0: every one),
  // with each item's folder and account.
  virtual JexResult getItemList(uint8_t accountId, const JexSyncItemIdentifierList& folders,
                                JexSyncItemIdentifierList& ids, JexSyncItemIdentifierList& folderIds,
                                JexObjectList& accounts, const JexKeyPath& sortKey, bool ascending,
                                const JexObjectTestCondition* condition) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getItemSummaries(const JexSyncItemIdentifierList& folders, const JexIntArrayMap& fields,
                                     JexObjectList& summaries, JexSyncItemIdentifierList* ids,
                                     JexSyncItemIdentifierList* folderIds, const JexKeyPath& sortKey, bool ascending,
                                     const JexObjectTestCondition* condition) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getCountBySender(int& total, int& unread, const JexObjectList& accounts,
                                     const JexSyncItemIdentifierList& folders, const JexIntArrayMap& sender) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult getSenderList(const JexObjectList& accounts, const JexSyncItemIdentifierList& folders,
                                  JexObjectList& senders) { return JEX_E_UNSUPPORTED; }
  virtual JexSyncItemIdentifierList getFolderList(JexSyncFolderIdentifier* parent);

  // Identifiers.
  virtual JexSyncItemIdentifier* createItemIdentifier() = 0;
  virtual JexResult getSyncItemIdentifier(JexSyncItemIdentifier* item, long* syncId) = 0;
  virtual JexSyncFolderIdentifier* createFolderIdentifier() = 0;
  virtual JexSyncItemChangeKey* createItemChangeKey() = 0;

  // Items.
  virtual JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data,
                            JexSyncItemIdentifier** item, JexSyncItemChangeKey** changeKey) = 0;
  virtual bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) = 0;
  virtual JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                            const JexSyncItemData& fields) = 0;
  virtual JexResult getItemSummary(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                   JexSyncItemData& data, const JexSyncItemData& fields) {
    return getItem(folder, item, data, fields);
  }
  // Received data as getItem reads them back once stored (the database's
  // conversions applied); the data themselves where nothing changes them.
  virtual JexSyncItemData asStored(const JexSyncItemData& data) { return data; }
  virtual JexResult prepareItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, int32_t) { return JEX_S_OK; }
  virtual JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                               const JexSyncItemData& data, JexSyncFolderIdentifier* newFolder,
                               JexSyncItemIdentifier** newItem, JexSyncItemChangeKey** changeKey) = 0;
  virtual JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) = 0;
  // "Nothing to do" (0x10001): no duplicate.
  virtual JexResult findDuplicate(const JexSyncFolderIdentifier*, const JexSyncItemData&, JexSyncItemIdentifier**) {
    return JEX_S_NOTHING_TO_DO;
  }
  virtual JexResult mergeEntries(const JexSyncItemData&, const JexSyncItemData&, JexSyncItemData&) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult pruneOldItems() { return JEX_S_OK; }
  // The changes between the two (a received package's) may be kept in one
  // transaction; endBatch without keep drops them. A database without
  // batches does nothing.
  virtual JexResult beginBatch() { return JEX_S_OK; }
  virtual JexResult endBatch(bool keep) {
    (void)keep;
    return JEX_S_OK;
  }
  virtual JexResult pruneItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*) { return JEX_E_UNSUPPORTED; }
  virtual JexResult processReceivedItemResponse(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item,
                                                const JexSyncItemData& data, JexSyncItemIdentifier** newItem,
                                                JexSyncItemChangeKey** changeKey) = 0;
  // Whether the local change is done with: true but for transport failures,
  // "Temporary failure" and "Not ready".
  virtual bool itemDataDeliveryNotification(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItem&,
                                            JexResult result);
  virtual JexResult resetData() = 0;

  // Folders.
  virtual JexResult getSpecialFolderIdentifier(long, JexSyncFolderIdentifier**) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier*, long*) { return JEX_E_UNSUPPORTED; }
  virtual JexResult addFolder(JexSyncFolderIdentifier*, const JexFolder&, JexSyncFolderIdentifier**,
                              JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual bool hasFolder(JexSyncFolderIdentifier*) { return false; }
  virtual JexResult getFolder(JexSyncFolderIdentifier*, JexFolder&, const JexFolder&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult updateFolder(JexSyncFolderIdentifier*, const JexFolder&, JexSyncFolderIdentifier*,
                                 JexSyncFolderIdentifier**, JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual JexResult deleteFolder(JexSyncFolderIdentifier*) { return JEX_E_UNSUPPORTED; }

  // Deliveries.
  virtual void dataDeliveryPending(JexSyncPackageType, void*) {}
  virtual void packageDataDeliveryNotification(JexSyncPackageType, void*, JexResult) {}
  virtual bool isItemUpToDateForChange(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItemChangeKey*,
                                       const JexSyncItem&) { return true; }
  virtual JexResult prepareForProcessingReceivedItem(const JexSyncItem&) { return JEX_S_OK; }

  // Attachments and bodies.
  virtual JexResult getAttachmentInfo(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&, long,
                                      long, JexString&, long&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getAttachmentData(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&, long,
                                      long, long, long, JexBlob&, long&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getAttachmentDataStream(JexSyncFolderIdentifier*, JexSyncItemIdentifier*,
                                            const JexSyncAttachment&, JexInputStream**) { return JEX_E_UNSUPPORTED; }
  // The database owns the file: the default marks it for deletion and
  // destroys it.
  virtual JexResult setAttachmentData(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&, long,
                                      long, JexAbstractFile* file, const JexString&, JexObject);
  virtual JexResult attachmentDownloadCancelled(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&,
                                                long, long, JexObject) { return JEX_E_UNSUPPORTED; }
  virtual JexResult attachmentDownloadFailed(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&,
                                             long, long, JexObject, JexResult) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getBodyData(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexString&, long, long,
                                JexBlob&, long&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult getBodyInfo(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, int32_t&, long&) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult setBody(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexInputStream*, int32_t, long,
                            JexObject) { return JEX_E_UNSUPPORTED; }
  virtual JexResult bodyDownloadCancelled(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexObject) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult bodyDownloadFailed(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexObject, JexResult) {
    return JEX_E_UNSUPPORTED;
  }
  virtual void allUploadsFinished(JexSyncFolderIdentifier*, JexSyncItemIdentifier*) {}

  // Handlers: added once each, in order; told of every change.
  void addNotificationHandler(JexDataStoreNotificationHandler* handler);
  void removeNotificationHandler(JexDataStoreNotificationHandler* handler);
  uint32_t getNotificationHandlerCount() const { return static_cast<uint32_t>(m_handlers.size()); }
  JexDataStoreNotificationHandler* getNotificationHandler(uint32_t index) const { return m_handlers[index]; }
  // Tells each handler in order until one answers that no later handler is
  // to see the change.
  void notifyHandlers(JexClientService* service, JexSyncItemIdentifier* item, JexSyncFolderIdentifier* parentFolder,
                      JexSyncFolderIdentifier* folder, JexSyncOp op, JexSyncItemChangeKey* changeKey,
                      const JexSyncItemData* data);

 private:
  std::vector<JexDataStoreNotificationHandler*> m_handlers;
};
