// The sync values: flag and priority accessors, schema checks with their
// messages, attachment matching by name and size, item data stored without
// local data, results, folders, identifiers in string form and lists of
// identifiers that hold a reference on each member.

#include <gtest/gtest.h>

#include "JexBlob.h"
#include "JexNumbers.h"
#include "JexString.h"
#include "JexSyncItem.h"
#include "JexSyncItemIdentifierList.h"
#include "JexTestIdentifiers.h"
#include "qeltest/QelTest.h"

namespace {
// Accepts any data; counts how often it was asked.
class AnyContent : public JexSyncServiceContentInfo {
 public:
  uint16_t getContentId() const override { return 256; }
  JexString toShortString(JexSyncItemData, uint16_t) const override { return JexString(u"x"); }
  bool isObjectValid(JexSyncItemData data, uint16_t) const override {
    ++asked;
    // Still runs the data's own check, so data with a broken attachment list fails here too.
    return data.isValidObject();
  }
  // Mutable because isObjectValid is const and has to count.
  mutable int asked = 0;
};

// A negative estimate leaves the estimated size unset, while 0 stores a zero.
JexSyncAttachment sized(const char16_t* name, int32_t full, int32_t estimated) {
  JexSyncAttachment a(JexString(name), static_cast<unsigned long>(full), JexString(u"text/plain"));
  // The info shares its contents with the attachment, so setting the estimate here changes the
  // attachment without putting the info back.
  JexPartialSyncDataInfo info = a.getDataInfo();
  if (estimated >= 0) info.setEstimatedSize(estimated);
  return a;
}
}  // namespace

TEST(SyncValues, FlagsAndPriority) {
  JexSyncItemData data;
  EXPECT_FALSE(data.isCompleteObject());
  // 6 has the lowest bit clear. Marking the object complete sets that bit and gives 7; marking it
  // partial clears it again and leaves the other bits alone.
  data.setDataFlags(6);
  data.setCompleteObject();
  EXPECT_EQ(data.getDataFlags(), 7);
  data.setPartialObject();
  EXPECT_EQ(data.getDataFlags(), 6);
  // The value read when no priority was set.
  EXPECT_EQ(data.getUpdatePriority(), 10);
  // Stored in full but read back as 0xFF: the accessor keeps its answer within one byte, the raw
  // key does not.
  data.setUpdatePriority(0x1FF);
  EXPECT_EQ(data.getShort(JEX_KEY_SYNC_UPDATE_PRIORITY, 0), 0x1FF);
  EXPECT_EQ(data.getUpdatePriority(), 0xFF);
  JexSyncItem item(5, 9, 1, 2, 101);
  item.addUpdateFlags(0x5);
  item.removeUpdateFlags(0x1);
  EXPECT_EQ(item.getUpdateFlags(), 0x4u);
  // Without a start value the earliest count is the change count itself, 1. A start of 0 counts as
  // set and takes its place.
  EXPECT_EQ(item.getEarliestLocalChangeCount(), 1);
  item.setLocalChangeCountStart(0);
  EXPECT_EQ(item.getEarliestLocalChangeCount(), 0);
  EXPECT_TRUE(JexFolder::isPredefinedFolderId(256));
  EXPECT_FALSE(JexFolder::isPredefinedFolderId(257));
  EXPECT_FALSE(JexFolder::isPredefinedFolderId(-1));
}

TEST(SyncValues, SchemaChecksStopAtTheFirstBadKey) {
  AnyContent content;
  JexSyncItem noId;
  noId.setUpdateType(1);
  EXPECT_FALSE(noId.isValidObject(&content));
  JexSyncItem wrongType(5, 9, 1, 0, 101);
  // The value 1 was there already; only its type changes, from the expected one to int, and that
  // alone must fail the check.
  wrongType.putInt(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, 1);
  EXPECT_FALSE(wrongType.isValidObject(&content));
  JexSyncItem plain(5, 9, 1, 0, 101);
  EXPECT_TRUE(plain.isValidObject(nullptr));  // no data: the content info is not asked
  JexSyncItemData data;
  data.addAttachment(JexString(u"a.txt"), 10, JexString(u"text/plain"));
  plain.setItemData(data);
  EXPECT_TRUE(plain.isValidObject(&content));
  // Only the call that passed the content info reached it; the item without data was accepted
  // without asking.
  EXPECT_EQ(content.asked, 1);
  // Once there is item data, a null content info means it cannot be checked, so the item is
  // invalid.
  EXPECT_FALSE(plain.isValidObject(nullptr));
  // A null member of the attachment list fails without a message of its own.
  JexObjectList list = data.getAttachmentList();
  // The returned list shares its members with data, so adding to it changes what data holds.
  list.add(JexObject());
  EXPECT_FALSE(data.isValidObject());
  JexSyncAttachment badInfo(JexString(u"b"), 1, JexString(u"x"));
  // Same value, wrong type again: the error sits in the nested info and has to surface through the
  // attachment.
  badInfo.getDataInfo().putShort(JEX_KEY_SYNC_PARTIAL_DATA_FULL_SIZE, 1);
  EXPECT_FALSE(badInfo.isValidObject());
  JexSyncAttachment withBuffer;
  // An attachment with a buffer is valid even though it has no name or size.
  withBuffer.setData(JexBlob(reinterpret_cast<const uint8_t*>("ab"), 2));
  EXPECT_TRUE(withBuffer.isValidObject());
  JexSyncItemResult result(0xC0060002u);
  EXPECT_EQ(result.getUpdateType(), JEX_SYNC_OP_RESULT);
  EXPECT_EQ(result.getResult(), 0xC0060002u);
  // The result has no identifiers yet. Copying them from an item makes it valid.
  EXPECT_FALSE(result.isValidObject(&content));
  result.copyItemPropertiesForResult(JexSyncItem(5, 9, 3, 4, 101));
  EXPECT_TRUE(result.isValidObject(&content));
  EXPECT_EQ(result.getLocalChangeCount(), 3);
  // The copy takes the local change count 3 but sets no start value.
  EXPECT_FALSE(result.hasLocalChangeCountStart());
}

TEST(SyncValues, AttachmentsMatchByNameAndSize) {
  JexSyncItemData data;
  unsigned long index = 0;
  // With no attachments the result is empty and the index is set to all ones, so a stale index
  // cannot be mistaken for a hit.
  EXPECT_EQ(data.getAttachment(JexString(u"x"), 5, &index).getSize(), 0);
  EXPECT_EQ(index, 0xFFFFFFFFul);
  EXPECT_EQ(data.addAttachment(JexSyncAttachment()), JEX_E_UTILITY_ERROR);
  ASSERT_EQ(data.addAttachment(sized(u"full.bin", 1000, 0)), JEX_S_OK);
  ASSERT_EQ(data.addAttachment(sized(u"est.bin", 1000, 900)), JEX_S_OK);
  JexSyncAttachment unknown;
  unknown.setFileName(JexString(u"any.bin"));
  ASSERT_EQ(data.addAttachment(unknown), JEX_S_OK);
  EXPECT_EQ(data.getAttachmentSize(data.getAttachment(JexString(u"full.bin"), 1000, &index)), 1000u);
  EXPECT_EQ(index, 0u);
  // An estimate above zero is the size compared: this one is found by 900 and not by its full size
  // 1000. An estimate of 0, as in full.bin, falls back to the full size.
  EXPECT_GT(data.getAttachment(JexString(u"est.bin"), 900, &index).getSize(), 0);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(data.getAttachment(JexString(u"est.bin"), 1000, &index).getSize(), 0);  // not found: empty
  // No size was stored for this one, so the name alone decides and 77 matches.
  EXPECT_EQ(data.getAttachment(JexString(u"any.bin"), 77, &index).getFileName().equals(JexString(u"any.bin")), true);
  // A null name finds nothing, and the index pointer may be null.
  EXPECT_TRUE(data.getAttachment(JexString(JexObject()), 1, nullptr).isNull());
  // Removal goes by the full size alone.
  EXPECT_TRUE(data.removeAttachment(JexString(u"est.bin"), 900).getFileName().isNull());
  // The full size 1000 removes what the lookup above found only by 900.
  EXPECT_FALSE(data.removeAttachment(JexString(u"est.bin"), 1000).getFileName().isNull());
  EXPECT_EQ(data.getAttachmentList().getSize(), 2u);
  JexSyncAttachment replacement = sized(u"full.bin", 1000, 0);
  replacement.setDisplayName(JexString(u"Full"));
  // Found by name and size and replaced in place, so it is still at position 0.
  EXPECT_EQ(data.updateAttachment(replacement), JEX_S_OK);
  EXPECT_TRUE(JexSyncAttachment(data.getAttachmentList().getAt(0)).hasDisplayName());
  EXPECT_EQ(data.updateAttachment(sized(u"none.bin", 1, 0)), JEX_E_NOT_FOUND);
  // Data without any list reports "not found", whereas an attachment without a name is a plain
  // failure.
  EXPECT_EQ(JexSyncItemData().updateAttachment(replacement), JEX_E_NOT_FOUND);
  EXPECT_EQ(data.updateAttachment(JexSyncAttachment()), JEX_E_FAILED);
}

TEST(SyncValues, ItemDataIsStoredWithoutLocalDataAndFoldersApplyUpdates) {
  JexSyncItemData data;
  JexSyncItemLocalData local;
  local.setCopyToSentFlag(true);
  data.setLocalData(local);
  data.putInt(0x7001, 3);
  JexSyncItem item(5, 9, 1, 0, 101);
  // The item stores its data without the local part. The caller's object must keep that part, as
  // checked below.
  item.setItemData(data);
  EXPECT_FALSE(item.getItemData().hasLocalData());
  EXPECT_EQ(item.getItemData().getInt(0x7001, 0), 3);
  EXPECT_TRUE(data.hasLocalData());
  EXPECT_TRUE(data.getLocalData().getCopyToSentFlag());
  JexFolder folder;
  folder.setFolderName(JexString(u"Old"));
  folder.setDataFlags(5);
  JexSyncItemData updates;
  updates.put(JEX_KEY_SYNC_FOLDER_NAME, JexString(u"Inbox"));
  // A null value in the updates leaves the folder's own value alone, so the flags stay 5.
  updates.put(JEX_KEY_SYNC_DATA_FLAGS, JexObject());
  EXPECT_EQ(folder.applyUpdates(updates), JEX_S_OK);
  EXPECT_TRUE(folder.getFolderName().equals(JexString(u"Inbox")));
  EXPECT_EQ(folder.getDataFlags(), 5);
  EXPECT_TRUE(folder.isValidObject());
  EXPECT_TRUE(JexFolder().toShortString().isNull());
}

TEST(SyncValues, IdentifiersInStringForm) {
  // The leading zero has to survive: the text is 16 upper-case hex digits whatever the value.
  TestItemId id(0x0123456789ABCDEFull, 101);
  JexString text = id.serializeToString();
  EXPECT_TRUE(text.equals(JexString(u"0123456789ABCDEF")));
  TestItemId back(0, 101);
  // Lower-case digits are accepted when reading, though they are not what is written.
  ASSERT_EQ(back.deserializeFromString(JexString(u"0123456789abcdef")), JEX_S_OK);
  EXPECT_TRUE(back.equals(&id));
  EXPECT_EQ(back.deserializeFromString(JexString(u"01234567zz")), JEX_E_INVALID_PARAMETER);
}

TEST(SyncValues, IdentifierListsHoldAReferenceOnEachMember) {
  // Each starts with one reference, the test's own, given back at the end.
  TestItemId* a = new TestItemId(1, 101);
  TestItemId* b = new TestItemId(2, 1);
  {
    JexSyncItemIdentifierList list;
    EXPECT_FALSE(list.add(nullptr));
    ASSERT_TRUE(list.add(a));
    ASSERT_TRUE(list.add(b));
    EXPECT_EQ(a->getRefCount(), 2);
    JexSyncItemIdentifierList copied(list);
    JexSyncItemIdentifierList assigned;
    // Holds b beforehand, so the assignment has an old reference to let go.
    assigned.add(b);
    assigned = list;
    EXPECT_EQ(assigned.getCount(), 2);
    // The test, list, copied and assigned hold one each. For b a count of 5 would mean that the
    // assignment kept the old member's reference.
    EXPECT_EQ(a->getRefCount(), 4);
    EXPECT_EQ(b->getRefCount(), 4);
    // The list is read while it grows, so the number to append must be settled first or the loop
    // would not end. Both counts go to 5.
    list.addAll(list);  // appending itself doubles the list
    EXPECT_EQ(list.getCount(), 4);
    EXPECT_EQ(list.getAt(3), b);
    // The first index past the end gives null rather than a stray pointer.
    EXPECT_EQ(list.getAt(4), nullptr);
    // Releases one reference to each member, which takes a from 5 to 4.
    copied.clearItemIdList();
    EXPECT_EQ(copied.getCount(), 0);
    EXPECT_EQ(a->getRefCount(), 4);
  }
  // The lists went out of scope and gave back what they held; only the test's own reference is
  // left.
  EXPECT_EQ(a->getRefCount(), 1);
  EXPECT_EQ(b->getRefCount(), 1);
  a->release();
  b->release();
}
