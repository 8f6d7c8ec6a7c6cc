/*
 * Each accessor reads or writes the underlying map on the spot; the classes keep no fields of
 * their own, so two views of one map see each other's changes. The values nest: a JexSyncItem
 * holds item data under one key, the data hold an attachment list, and an attachment holds its
 * size information. A getter falls back to a default when its key is absent, so the has methods
 * tell a missing value from a stored zero. Data enter an item through setItemData, which copies,
 * and leave through getItemData, which shares.
 */
#pragma once
// The values of a sync exchange, each a typed view of an integer-keyed map
// (copying shares the data): JexSyncItem is one change or answer (sync id,
// parent folder, update type, change counters and the item's data),
// JexSyncItemResult the answer to one item, JexSyncItemData the base of
// every synchronised record, with its attachments, partial-transfer
// descriptions, device-only local data and folders. Every class has a
// schema check that logs the first failing key on "sync.common".

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexString.h"

class JexInputStream;
class JexSyncServiceContentInfo;

// Setters and getters meet through these numbers alone, and items travel as maps keyed by them.
// Both ends of an exchange must therefore agree on a number, and two values that can sit in the
// same map must not share one.
constexpr int32_t JEX_KEY_SYNC_ID = 0x100C01;
constexpr int32_t JEX_KEY_SYNC_LOCAL_CHANGE_COUNT = 0x100C02;
constexpr int32_t JEX_KEY_SYNC_REMOTE_CHANGE_COUNT = 0x100C03;
constexpr int32_t JEX_KEY_SYNC_UPDATE_TYPE = 0x100C04;
constexpr int32_t JEX_KEY_SYNC_ITEM_DATA = 0x100C05;
constexpr int32_t JEX_KEY_SYNC_DATA_FLAGS = 0x100C06;
constexpr int32_t JEX_KEY_SYNC_UPDATE_PRIORITY = 0x100C07;
constexpr int32_t JEX_KEY_SYNC_UPDATE_FLAGS = 0x100C08;
constexpr int32_t JEX_KEY_SYNC_UPDATED_AFTER_ERRORS = 0x100C10;
constexpr int32_t JEX_KEY_SYNC_FILENAME = 0x100C11;
constexpr int32_t JEX_KEY_SYNC_CONTENT_TYPE = 0x100C12;
constexpr int32_t JEX_KEY_SYNC_ATTACHMENT_LIST = 0x100C13;
constexpr int32_t JEX_KEY_SYNC_ATTACHMENT_DATA = 0x100C14;
constexpr int32_t JEX_KEY_SYNC_ATTACHMENT_DATA_INFO = 0x100C15;
constexpr int32_t JEX_KEY_SYNC_REQUEST_ID = 0x100C16;
constexpr int32_t JEX_KEY_SYNC_IS_RESPONSE_END = 0x100C17;
constexpr int32_t JEX_KEY_SYNC_DATA_TYPE = 0x100C18;
constexpr int32_t JEX_KEY_SYNC_PARENT_FOLDER_ID = 0x100C19;
constexpr int32_t JEX_KEY_SYNC_FOLDER_NAME = 0x100C1A;
constexpr int32_t JEX_KEY_SYNC_DATA_STREAM = 0x100C1B;
constexpr int32_t JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START = 0x100C1D;
constexpr int32_t JEX_KEY_SYNC_ITEM_RESULT = 0x100C1E;
constexpr int32_t JEX_KEY_SYNC_REMOTE_ITEM = 0x100C1F;
constexpr int32_t JEX_KEY_SYNC_CONTENT_ID = 0x100C22;
constexpr int32_t JEX_KEY_SYNC_CONTENT_LOCATION = 0x100C23;
constexpr int32_t JEX_KEY_SYNC_CONTENT_CAN_DOWNLOAD = 0x100C24;
constexpr int32_t JEX_KEY_SYNC_IS_DOWNLOADED = 0x100C25;
constexpr int32_t JEX_KEY_SYNC_CONTENT_URI = 0x100C26;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE = 0x100C32;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_START_POS = 0x100C33;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_REQUESTED_SIZE = 0x100C34;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_FULL_COUNT = 0x100C35;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_START_INDEX = 0x100C36;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT = 0x100C37;
constexpr int32_t JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE = 0x100C38;
constexpr int32_t JEX_KEY_SYNC_LOCAL_DATA = 0x100C39;
constexpr int32_t JEX_KEY_SYNC_ATTACHMENT_DISPLAY_NAME = 0x100C3C;
constexpr int32_t JEX_KEY_SYNC_PLATFORM_LOCAL_DATA = 0x100C3D;
constexpr int32_t JEX_KEY_SYNC_COPY_TO_SENT = 0x100C3E;

// The update type of an item.
enum JexSyncOp : int32_t {
  // Numbering starts at 1, which leaves 0, the default of getUpdateType, for an item that names no
  // operation. The log names in JexSyncPackage.cpp are indexed by these values, so a new operation
  // needs its text at the matching place there.
  JEX_SYNC_OP_ADD = 1,
  JEX_SYNC_OP_UPDATE = 2,
  JEX_SYNC_OP_DELETE = 3,
  JEX_SYNC_OP_ITEM_REQUEST = 4,
  JEX_SYNC_OP_ITEM_RESPONSE = 5,
  JEX_SYNC_OP_PRUNE = 6,
  JEX_SYNC_OP_STATUS = 7,
  JEX_SYNC_OP_RESULT = 8,
};

// Sizes and range of partially transferred data (a body or an attachment).
class JexPartialSyncDataInfo : public JexIntArrayMap {
 public:
  // Starts a map of its own that the setters can fill. The constructor below views an existing map
  // instead, and gives a null view for a null object; the other map classes here follow the same
  // pattern.
  JexPartialSyncDataInfo() {}
  explicit JexPartialSyncDataInfo(const JexObject& other) : JexIntArrayMap(other) {}
  int32_t getFullSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, 0); }
  void setFullSize(int32_t size) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, size); }
  bool hasFullSize() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE); }
  // The estimate has its own key, so it can stand beside the full size or in place of it. The
  // attachment size rules of JexSyncItemData take both into account.
  int32_t getEstimatedSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, 0); }
  void setEstimatedSize(int32_t size) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE, size); }
  bool hasEstimatedSize() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_EST_SIZE); }
  int32_t getStartPosition() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_START_POS, 0); }
  void setStartPosition(int32_t position) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_START_POS, position); }
  bool hasStartPosition() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_START_POS); }
  int32_t getRequestedSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_REQUESTED_SIZE, 0); }
  // Takes a long but stores 32 bits: where long has 64 bits, 4294967297 would be kept as 1, so
  // callers must stay within the range of int32_t.
  void setRequestedSize(long size) { putInt(JEX_KEY_SYNC_PARTIAL_REQUESTED_SIZE, static_cast<int32_t>(size)); }
  bool hasRequestedSize() const { return containsKey(JEX_KEY_SYNC_PARTIAL_REQUESTED_SIZE); }
  bool isValidObject() const;
};

// Range of a partially transferred list.
class JexPartialSyncListInfo : public JexIntArrayMap {
 public:
  JexPartialSyncListInfo() {}
  explicit JexPartialSyncListInfo(const JexObject& other) : JexIntArrayMap(other) {}
  // Read back with getFullSize and hasFullSize, which use this same key. The value counts list
  // entries, not bytes, unlike the method of that name in JexPartialSyncDataInfo.
  void setFullCount(int32_t count) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_COUNT, count); }
  int32_t getFullSize() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_FULL_COUNT, 0); }
  bool hasFullSize() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_FULL_COUNT); }
  void setStartIndex(int32_t index) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_START_INDEX, index); }
  int32_t getStartIndex() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_START_INDEX, 0); }
  bool hasStartIndex() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_START_INDEX); }
  void setRequestedCount(int32_t count) { putInt(JEX_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT, count); }
  int32_t getRequestedCount() const { return getInt(JEX_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT, 0); }
  bool hasRequestedCount() const { return containsKey(JEX_KEY_SYNC_PARTIAL_DATA_REQUESTED_COUNT); }
  bool isValidObject() const;
};

// One attachment of an item; identified by its file name and size.
class JexSyncAttachment : public JexIntArrayMap {
 public:
  JexSyncAttachment() {}
  explicit JexSyncAttachment(const JexObject& other) : JexIntArrayMap(other) {}
  // File name, full size (a new data info holding only it), content type.
  JexSyncAttachment(const JexString& fileName, unsigned long size, const JexString& contentType);

  JexString getFileName() const { return JexString(get(JEX_KEY_SYNC_FILENAME)); }
  void setFileName(const JexString& name) { put(JEX_KEY_SYNC_FILENAME, name); }
  bool hasFileName() const { return containsKey(JEX_KEY_SYNC_FILENAME); }
  JexString getContentType() const { return JexString(get(JEX_KEY_SYNC_CONTENT_TYPE)); }
  void setContentType(const JexString& type) { put(JEX_KEY_SYNC_CONTENT_TYPE, type); }
  bool hasContentType() const { return containsKey(JEX_KEY_SYNC_CONTENT_TYPE); }
  // Handed out as a plain object with no type check here; a caller that needs a particular kind of
  // blob has to test the type itself.
  JexObject getData() const { return get(JEX_KEY_SYNC_ATTACHMENT_DATA); }
  void setData(const JexObject& blob) { put(JEX_KEY_SYNC_ATTACHMENT_DATA, blob); }
  bool hasData() const { return containsKey(JEX_KEY_SYNC_ATTACHMENT_DATA); }
  // A null view when no info was stored, so test hasDataInfo or isNull before relying on the
  // sizes.
  JexPartialSyncDataInfo getDataInfo() const { return JexPartialSyncDataInfo(get(JEX_KEY_SYNC_ATTACHMENT_DATA_INFO)); }
  void setDataInfo(const JexPartialSyncDataInfo& info) { put(JEX_KEY_SYNC_ATTACHMENT_DATA_INFO, info); }
  bool hasDataInfo() const { return containsKey(JEX_KEY_SYNC_ATTACHMENT_DATA_INFO); }
  // A caller-owned stream that supplies the data; only inside the engine.
  JexInputStream* getDataStream() const;
  // The attachment does not own the stream. The caller must keep it alive for as long as this
  // attachment, or a copy sharing its map, may still be read from.
  void setDataStream(JexInputStream* stream);
  bool hasDataStream() const { return containsKey(JEX_KEY_SYNC_DATA_STREAM); }
  JexString getContentId() const { return JexString(get(JEX_KEY_SYNC_CONTENT_ID)); }
  void setContentId(const JexString& id) { put(JEX_KEY_SYNC_CONTENT_ID, id); }
  bool hasContentId() const { return containsKey(JEX_KEY_SYNC_CONTENT_ID); }
  JexString getContentLocation() const { return JexString(get(JEX_KEY_SYNC_CONTENT_LOCATION)); }
  void setContentLocation(const JexString& location) { put(JEX_KEY_SYNC_CONTENT_LOCATION, location); }
  bool hasContentLocation() const { return containsKey(JEX_KEY_SYNC_CONTENT_LOCATION); }
  // Absent means true: an attachment counts as downloadable unless its map says otherwise.
  // hasContentCanDownload tells a stated true from this default.
  bool getContentCanDownload() const { return getBoolean(JEX_KEY_SYNC_CONTENT_CAN_DOWNLOAD, true); }
  void setContentCanDownload(bool can) { putBoolean(JEX_KEY_SYNC_CONTENT_CAN_DOWNLOAD, can); }
  bool hasContentCanDownload() const { return containsKey(JEX_KEY_SYNC_CONTENT_CAN_DOWNLOAD); }
  // Absent means false, and there is no has method for this flag, so "not downloaded" and "not
  // stated" look the same to a caller.
  bool isDownloaded() const { return getBoolean(JEX_KEY_SYNC_IS_DOWNLOADED, false); }
  void setDownloaded(bool downloaded) { putBoolean(JEX_KEY_SYNC_IS_DOWNLOADED, downloaded); }
  JexString getContentURI() const { return JexString(get(JEX_KEY_SYNC_CONTENT_URI)); }
  void setContentURI(const JexString& uri) { put(JEX_KEY_SYNC_CONTENT_URI, uri); }
  bool hasContentURI() const { return containsKey(JEX_KEY_SYNC_CONTENT_URI); }
  JexString getDisplayName() const { return JexString(get(JEX_KEY_SYNC_ATTACHMENT_DISPLAY_NAME)); }
  void setDisplayName(const JexString& name) { put(JEX_KEY_SYNC_ATTACHMENT_DISPLAY_NAME, name); }
  bool hasDisplayName() const { return containsKey(JEX_KEY_SYNC_ATTACHMENT_DISPLAY_NAME); }
  bool isValidObject() const;
};

// Data about an item that only the phone keeps.
class JexSyncItemLocalData : public JexIntArrayMap {
 public:
  JexSyncItemLocalData() {}
  explicit JexSyncItemLocalData(const JexObject& other) : JexIntArrayMap(other) {}
  explicit JexSyncItemLocalData(JexObjectData* data) : JexIntArrayMap(JexObject(data)) {}
  // Part of the local data, which setItemData leaves out of its copy. The flag must therefore be
  // read from the original record, not from the data of an item built with it.
  void setCopyToSentFlag(bool copy) { putBoolean(JEX_KEY_SYNC_COPY_TO_SENT, copy); }
  bool getCopyToSentFlag() const { return getBoolean(JEX_KEY_SYNC_COPY_TO_SENT, false); }
  void setPlatformLocalData(const JexIntArrayMap& data) { put(JEX_KEY_SYNC_PLATFORM_LOCAL_DATA, data); }
  // A null view unless an int-map is stored.
  JexIntArrayMap getPlatformLocalData() const;
};

// Subclasses such as JexFolder add accessors and override the virtual methods, but not storage. A
// value of this class obtained by copy, as from getItemData, runs the base versions of those
// methods even when the map describes a folder; wrap the map in the right class first, for example
// JexFolder(item.getItemData()), to reach the folder's own.
class JexSyncItemData : public JexIntArrayMap {
 public:
  JexSyncItemData() {}
  explicit JexSyncItemData(const JexObject& other) : JexIntArrayMap(other) {}
  explicit JexSyncItemData(JexObjectData* data) : JexIntArrayMap(JexObject(data)) {}

  int32_t getDataFlags() const { return getInt(JEX_KEY_SYNC_DATA_FLAGS, 0); }
  void setDataFlags(int32_t flags) { putInt(JEX_KEY_SYNC_DATA_FLAGS, flags); }
  bool hasDataFlags() const { return containsKey(JEX_KEY_SYNC_DATA_FLAGS); }
  // Bit 0 of the data flags marks a complete record, and absent flags read as 0, so a record is
  // partial until it is marked. addPendingChanges fetches the record from the data store when an
  // add carries partial data.
  bool isCompleteObject() const { return (getDataFlags() & 1) != 0; }
  // Both setters touch bit 0 alone: flags of 6 become 7 here, and setPartialObject turns 7 back
  // into 6, leaving the other bits as they were.
  void setCompleteObject() { setDataFlags(getDataFlags() | 1); }
  void setPartialObject() { setDataFlags(getDataFlags() & ~1); }
  // Absent reads as 10. The value is stored as a short but read as eight bits, so it must lie
  // between 0 and 255: a stored 300 would read as 44.
  uint8_t getUpdatePriority() const { return static_cast<uint8_t>(getShort(JEX_KEY_SYNC_UPDATE_PRIORITY, 10)); }
  void setUpdatePriority(int16_t priority) { putShort(JEX_KEY_SYNC_UPDATE_PRIORITY, priority); }
  int32_t getRequestId() const { return getInt(JEX_KEY_SYNC_REQUEST_ID, 0); }
  void setRequestId(int32_t id) { putInt(JEX_KEY_SYNC_REQUEST_ID, id); }
  bool hasRequestId() const { return containsKey(JEX_KEY_SYNC_REQUEST_ID); }
  bool isResponseEnd() const { return getBoolean(JEX_KEY_SYNC_IS_RESPONSE_END, false); }
  void setResponseEnd(bool end) { putBoolean(JEX_KEY_SYNC_IS_RESPONSE_END, end); }
  // A null view unless an int-map is stored.
  JexSyncItemLocalData getLocalData() const;
  void setLocalData(const JexSyncItemLocalData& data) { put(JEX_KEY_SYNC_LOCAL_DATA, data); }
  bool hasLocalData() const { return containsKey(JEX_KEY_SYNC_LOCAL_DATA); }

  // Attachments: the list is created on first use and written back after
  // every change.
  JexResult addAttachment(const JexSyncAttachment& attachment);
  JexResult addAttachment(const JexString& fileName, unsigned long size, const JexString& contentType);
  // The size the matching rules use: estimated or full size of the data
  // info, else the data's length, else 0xFFFFFFFF (unknown).
  unsigned long getAttachmentSize(const JexSyncAttachment& attachment) const;
  // The first match of name and size (an unknown size matches any); an
  // empty attachment when none matches, a null one for a null name.
  JexSyncAttachment getAttachment(const JexString& fileName, unsigned long size, unsigned long* index) const;
  // Compares with the full size and ignores the estimate, so pass the full size. A size that lets
  // getAttachment find an entry through its estimate need not match here.
  JexSyncAttachment removeAttachment(const JexString& fileName, unsigned long size);
  JexResult updateAttachment(const JexSyncAttachment& attachment);
  // A null list unless a list is stored.
  JexObjectList getAttachmentList() const;
  bool hasAttachments() const;

  // The three apply methods answer success without changing anything, so a record class that does
  // not override one accepts such changes silently. JexFolder overrides applyUpdates and keeps the
  // other two as they are.
  virtual JexResult applyAdds(const JexSyncItemData&) { return JEX_S_OK; }
  virtual JexResult applyUpdates(const JexSyncItemData&) { return JEX_S_OK; }
  virtual JexResult applyDeletes(const JexSyncItemData&) { return JEX_S_OK; }
  virtual bool isValidObject() const;
  virtual JexString toShortString() const { return JexString(u"<generic sync item>"); }

 private:
  // The index of the first match, -1 for none; fullSizeOnly ignores the
  // estimated size (the rule of removal).
  int32_t findAttachment(const JexString& fileName, unsigned long size, bool fullSizeOnly) const;
};

// A folder's data; ids up to 256 are predefined folders.
class JexFolder : public JexSyncItemData {
 public:
  JexFolder() {}
  explicit JexFolder(const JexObject& other) : JexSyncItemData(other) {}
  // The id goes through an unsigned 32-bit value first, so a negative id becomes a large one and
  // does not count: -1 turns into 4294967295. Both 0 and 256 are predefined, 257 is not.
  static bool isPredefinedFolderId(long id) { return static_cast<unsigned long>(static_cast<uint32_t>(id)) <= 256; }
  JexString getFolderName() const { return JexString(get(JEX_KEY_SYNC_FOLDER_NAME)); }
  void setFolderName(const JexString& name) { put(JEX_KEY_SYNC_FOLDER_NAME, name); }
  bool hasFolderName() const { return containsKey(JEX_KEY_SYNC_FOLDER_NAME); }
  JexString toString() const override;
  // Overrides the base method that ignores updates, so it takes effect when called on a JexFolder
  // or through a reference to one.
  JexResult applyUpdates(const JexSyncItemData& updates) override;
  bool isValidObject() const override;
  JexString toShortString() const override;
};

// The change counts are named from the side that made the item. On receipt the item's local count
// is therefore the peer's own count, and its remote count is what the peer last knew of ours;
// dumpToLog swaps the labels for that reason.
class JexSyncItem : public JexIntArrayMap {
 public:
  JexSyncItem() {}
  explicit JexSyncItem(const JexObject& other) : JexIntArrayMap(other) {}
  // The parent folder comes before the item's own id. Both are int32_t, as both counts are
  // uint16_t, so the compiler will not notice swapped arguments.
  JexSyncItem(int32_t parentFolderId, int32_t id, uint16_t localCount, uint16_t remoteCount, uint16_t dataType);

  int32_t getId() const { return getInt(JEX_KEY_SYNC_ID, 0); }
  void setId(int32_t id) { putInt(JEX_KEY_SYNC_ID, id); }
  bool hasId() const { return containsKey(JEX_KEY_SYNC_ID); }
  int32_t getParentFolderId() const { return getInt(JEX_KEY_SYNC_PARENT_FOLDER_ID, 0); }
  void setParentFolderId(int32_t id) { putInt(JEX_KEY_SYNC_PARENT_FOLDER_ID, id); }
  bool hasParentFolderId() const { return containsKey(JEX_KEY_SYNC_PARENT_FOLDER_ID); }
  // Counts use the full unsigned 16-bit range although the map holds signed shorts. The casts undo
  // each other: 40000 is stored as -25536 and reads back as 40000.
  uint16_t getLocalChangeCount() const { return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, 0)); }
  void setLocalChangeCount(uint16_t c) { putShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, static_cast<int16_t>(c)); }
  uint16_t getRemoteChangeCount() const { return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_REMOTE_CHANGE_COUNT, 0)); }
  void setRemoteChangeCount(uint16_t c) { putShort(JEX_KEY_SYNC_REMOTE_CHANGE_COUNT, static_cast<int16_t>(c)); }
  int32_t getUpdateType() const { return getInt(JEX_KEY_SYNC_UPDATE_TYPE, 0); }
  void setUpdateType(int32_t type) { putInt(JEX_KEY_SYNC_UPDATE_TYPE, type); }
  // Kept as an int, not a short, in the map. JEX_SYNC_DATA_TYPE_FOLDER (1) and
  // JEX_SYNC_DATA_TYPE_ITEM (101) are the values in use; 0 means that none was stored.
  uint16_t getDataType() const { return static_cast<uint16_t>(getInt(JEX_KEY_SYNC_DATA_TYPE, 0)); }
  void setDataType(uint16_t type) { putInt(JEX_KEY_SYNC_DATA_TYPE, type); }
  bool hasDataType() const { return containsKey(JEX_KEY_SYNC_DATA_TYPE); }
  uint32_t getUpdateFlags() const { return static_cast<uint32_t>(getInt(JEX_KEY_SYNC_UPDATE_FLAGS, 0)); }
  // Flags above bit 31 are dropped by the cast, on platforms whose unsigned long is wider than
  // that.
  void setUpdateFlags(unsigned long flags) { putInt(JEX_KEY_SYNC_UPDATE_FLAGS, static_cast<int32_t>(flags)); }
  bool hasUpdateFlags() const { return containsKey(JEX_KEY_SYNC_UPDATE_FLAGS); }
  void addUpdateFlags(unsigned long flags) { setUpdateFlags(getUpdateFlags() | flags); }
  // Clears the given bits and keeps the rest: 5 without 4 leaves 1. Removing a bit that is not set
  // changes no flag, but still writes the key, so hasUpdateFlags answers true afterwards.
  void removeUpdateFlags(unsigned long flags) { setUpdateFlags(getUpdateFlags() & ~static_cast<uint32_t>(flags)); }
  bool getUpdatedAfterErrors() const { return getBoolean(JEX_KEY_SYNC_UPDATED_AFTER_ERRORS, false); }
  void setUpdatedAfterErrors(bool updated) { putBoolean(JEX_KEY_SYNC_UPDATED_AFTER_ERRORS, updated); }
  bool hasLocalChangeCountStart() const { return containsKey(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START); }
  uint16_t getLocalChangeCountStart() const {
    return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START, 0));
  }
  void setLocalChangeCountStart(uint16_t c) { putShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START, static_cast<int16_t>(c)); }
  // The start when present, else the local change count.
  uint16_t getEarliestLocalChangeCount() const {
    // Presence decides, not the value: a stored start of 0 wins over a local count of 7, while an
    // item without a start answers 7.
    return hasLocalChangeCountStart() ? getLocalChangeCountStart() : getLocalChangeCount();
  }
  // Shares the stored map (a null view when the item carries no data).
  JexSyncItemData getItemData() const { return JexSyncItemData(get(JEX_KEY_SYNC_ITEM_DATA)); }
  // Stores a deep copy without the device-only local data; null stores null.
  void setItemData(const JexSyncItemData& data);
  // Tests for the key and not for usable data. Code that goes on to read the record should test
  // getItemData().isNull(), as addPendingChanges does.
  bool hasItemData() const { return containsKey(JEX_KEY_SYNC_ITEM_DATA); }

  // The content info must be given whenever the item carries data.
  virtual bool isValidObject(const JexSyncServiceContentInfo* contentInfo) const;
};

// Being an item itself, a result can sit in a package's item list and is recognised there by its
// update type, JEX_SYNC_OP_RESULT. Wrapping such an item in this class shares its map and copies
// nothing.
class JexSyncItemResult : public JexSyncItem {
 public:
  explicit JexSyncItemResult(const JexObject& other) : JexSyncItem(other) {}
  explicit JexSyncItemResult(JexResult result);
  JexSyncItemResult(JexResult result, const JexSyncItem& remoteItem);
  // processItem calls this on each result it keeps, after the handler has answered, so a handler
  // can return a bare result code and leave the item's properties to be filled in here.
  void copyItemPropertiesForResult(const JexSyncItem& item);
  JexResult getResult() const { return static_cast<JexResult>(getInt(JEX_KEY_SYNC_ITEM_RESULT, 0)); }
  JexSyncItem getRemoteItem() const { return JexSyncItem(get(JEX_KEY_SYNC_REMOTE_ITEM)); }
  bool isValidObject(const JexSyncServiceContentInfo* contentInfo) const override;
};

// What a sync service knows about the records of its content.
class JexSyncServiceContentInfo {
 public:
  virtual ~JexSyncServiceContentInfo() {}
  virtual uint16_t getContentId() const = 0;
  // The data arrive by value as the base class, which loses the record's own type. An
  // implementation has dataType to tell it which class to wrap them in; isObjectValid works the
  // same way.
  virtual JexString toShortString(JexSyncItemData data, uint16_t dataType) const = 0;
  virtual bool isObjectValid(JexSyncItemData data, uint16_t dataType) const = 0;
};
