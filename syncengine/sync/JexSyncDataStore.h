#pragma once
// The local store of one sync service as the content handler, the package
// and the sync map use it. Identifiers are native ones; an identifier or
// change key handed back through an out-parameter carries one reference
// for the caller. A store implements what it supports; the defaults
// refuse (0xC0010003) or, for the notifications, do nothing.

#include <cstdint>
#include <functional>

#include "JexResult.h"
#include "JexString.h"

class JexFolder;
class JexSyncFolderIdentifier;
class JexSyncItem;
class JexSyncItemChangeKey;
class JexSyncItemData;
class JexSyncItemIdentifier;
enum JexSyncPackageType : uint8_t;

// A part of a copy key: the text's first 40 characters, what every store
// keeps of a name, subject or address at least.
inline JexString jexCopyKeyPart(const JexString& text) {
  if (text.isNull()) return JexString(u"");
  const int32_t length = static_cast<int32_t>(text.getLength());
  return JexString(text.c_str(), length < 40 ? length : 40);
}

class JexSyncDataStore {
 public:
  virtual ~JexSyncDataStore() {}
  // The native ids of the predefined folders (sync ids 1 to 256) and back.
  virtual JexResult getSpecialFolderIdentifier(long folderId, JexSyncFolderIdentifier** out) = 0;
  virtual JexResult getSyncSpecialFolderIdentifier(JexSyncFolderIdentifier* folder, long* folderId) = 0;

  // 0x00010003 when the store queued the add, 0x00010004 when it consumed
  // the item without storing it.
  virtual JexResult addItem(JexSyncFolderIdentifier*, const JexSyncItemData&, JexSyncItemIdentifier**,
                            JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual bool hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*) { return false; }
  virtual bool hasFolder(JexSyncFolderIdentifier*) { return false; }
  // 0xC0010005 when the item is gone.
  virtual JexResult getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItemData&, const JexSyncItemData&) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult getItemForResolve(JexSyncFolderIdentifier* f, JexSyncItemIdentifier* i, JexSyncItemData& out,
                                      const JexSyncItemData& request) { return getItem(f, i, out, request); }
  virtual JexResult getFolder(JexSyncFolderIdentifier*, JexFolder&, const JexFolder&) { return JEX_E_UNSUPPORTED; }
  virtual JexResult updateItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                               JexSyncFolderIdentifier*, JexSyncItemIdentifier**, JexSyncItemChangeKey**) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult replaceItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                                JexSyncItemIdentifier**, JexSyncItemChangeKey**, JexSyncItemIdentifier**,
                                JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual JexResult deleteItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*) { return JEX_E_UNSUPPORTED; }
  virtual JexResult addFolder(JexSyncFolderIdentifier*, const JexFolder&, JexSyncItemIdentifier**,
                              JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual JexResult updateFolder(JexSyncItemIdentifier*, const JexFolder&, JexSyncFolderIdentifier*,
                                 JexSyncItemIdentifier**, JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  virtual JexResult deleteFolder(JexSyncItemIdentifier*) { return JEX_E_UNSUPPORTED; }
  // An add of the server's that an earlier try may have stored without its
  // map entry (the engine ended, or the map's write was refused, between
  // the two) is looked for among the folder's items that no entry holds:
  // listItems walks the folder's items (a store that lists none finds no
  // copy), copyKey gives the text an item and the received data it was
  // stored from share and other items rarely do (empty when the data tell
  // nothing), storedCopyKey that of an item as stored (by default its
  // getItem's), and takeStoredCopy makes the copy found the add's item, as
  // an update of it with the received data.
  virtual void listItems(JexSyncFolderIdentifier*, const std::function<void(JexSyncItemIdentifier*)>&) {}
  virtual JexString copyKey(const JexSyncItemData&) { return JexString(); }
  virtual JexString storedCopyKey(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item);
  virtual JexResult takeStoredCopy(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* copy,
                                   const JexSyncItemData& data, JexSyncItemIdentifier** item,
                                   JexSyncItemChangeKey** changeKey) {
    return updateItem(folder, copy, data, nullptr, item, changeKey);
  }
  // The duplicate stays null when there is none.
  virtual JexResult findDuplicate(JexSyncFolderIdentifier*, const JexSyncItemData&, JexSyncItemIdentifier**) {
    return JEX_S_OK;
  }
  virtual JexResult mergeEntries(const JexSyncItemData&, const JexSyncItemData&, JexSyncItemData&) {
    return JEX_E_UNSUPPORTED;
  }
  virtual JexResult processReceivedItemResponse(JexSyncFolderIdentifier*, JexSyncItemIdentifier*,
                                                const JexSyncItemData&, JexSyncItemIdentifier**,
                                                JexSyncItemChangeKey**) { return JEX_E_UNSUPPORTED; }
  // Nonzero when the store has finished with the change, 0 to hold it.
  virtual int issueItemDataDeliveryNotifications(JexSyncFolderIdentifier* f, JexSyncItemIdentifier* i,
                                                 JexSyncItem& item, JexResult result) {
    return itemDataDeliveryNotification(f, i, item, result);
  }
  // Finished for a success and every failure but transport failures,
  // 0xC0010011 "Temporary failure" and 0xC001000C "Not ready".
  virtual int itemDataDeliveryNotification(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItem&,
                                           JexResult result);
  virtual void dataDeliveryPending(JexSyncPackageType, void*) {}
  virtual void packageDataDeliveryNotification(JexSyncPackageType, void*, JexResult) {}
  // True when the local item has no change that the received one does not know.
  virtual bool isItemUpToDateForChange(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, JexSyncItemChangeKey*,
                                       const JexSyncItem&) { return true; }
  virtual JexResult prepareForProcessingReceivedItem(const JexSyncItem&) { return JEX_S_OK; }
  // A received package's changes come between these; a store may keep them
  // in one transaction, which endReceivedChanges commits (keep) or drops.
  virtual JexResult beginReceivedChanges() { return JEX_S_OK; }
  virtual JexResult endReceivedChanges(bool keep) {
    (void)keep;
    return JEX_S_OK;
  }
  virtual JexResult prepareItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, int32_t) { return JEX_S_OK; }
  virtual void resetData() {}
  virtual void refreshAllRequested() {}
  virtual void checkForUpdatesRequested() {}
  virtual JexResult purgeFolderContents(JexSyncFolderIdentifier*) { return JEX_E_UNSUPPORTED; }
  virtual void remotePurgeFolderContentsCompleted(JexSyncFolderIdentifier*, JexResult) {}
};
