// The client sync database's generic parts over a small in-memory database:
// comparisons and condition trees, the in-memory search with sorting and
// paging, the text search, the handler links; the client data store's
// reflection of changes and its delivery failures; the common identifiers.

#include <map>

#include "JexClientSyncDataStore.h"
#include "JexMemoryStreams.h"
#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// Drives the shared sync database code through MemoryDatabase, a map of records that announces its
// own adds, updates and deletes. The search tests start from five seeded records and compare plain
// id lists. The data store tests put a store between that database and a recording handler: a
// change made through the store must stay silent, while one made directly on the database must
// reach the handler. The remaining tests cover condition evaluation, the interface's default
// answers, and identifiers as numbers, text and bytes, some of them without any database.
constexpr uint32_t kName = 0x101801;
constexpr uint32_t kRank = 0x101829;

// Items kept in a map by id; every change is told to the handlers.
class MemoryDatabase : public JexClientSyncDatabase {
 public:
  JexSyncItemIdentifier* createItemIdentifier() override { return new JexCommonClientSyncItemIdentifier(0); }
  JexResult getSyncItemIdentifier(JexSyncItemIdentifier*, long*) override { return JEX_E_UNSUPPORTED; }
  JexSyncFolderIdentifier* createFolderIdentifier() override { return new JexCommonClientSyncFolderIdentifier(0); }
  JexSyncItemChangeKey* createItemChangeKey() override { return new JexCommonClientSyncItemChangeKey(1); }
  // Ids come from a counter that deletes do not turn back, so the first item gets 1 and an id is
  // not reused. The change key output is left untouched.
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey**) override {
    const int64_t id = ++last;
    items[id] = data;
    JexCommonClientSyncItemIdentifier created(id);
    // The record is stored before handlers are told, so one that reads it back during the call
    // finds it. They get an identifier that lives on this stack frame; the caller gets a separate
    // heap object to release.
    notifyHandlers(nullptr, &created, nullptr, folder, JEX_SYNC_OP_ADD, nullptr, &data);
    if (item) *item = new JexCommonClientSyncItemIdentifier(id);
    return JEX_S_OK;
  }
  bool hasItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item) override {
    return items.count(JexCommonClientSyncItemIdentifier::valueOf(item)) > 0;
  }
  // Hands out the whole record whatever fields were asked for. For an unknown id the output stays
  // as it was and the result is JEX_E_NOT_FOUND, which the search test relies on with id 99.
  JexResult getItem(JexSyncFolderIdentifier*, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData&) override {
    auto it = items.find(JexCommonClientSyncItemIdentifier::valueOf(item));
    if (it == items.end()) return JEX_E_NOT_FOUND;
    data = it->second;
    return JEX_S_OK;
  }
  // An unknown id is not refused: indexing the map creates the entry, and handlers still hear an
  // update rather than an add. The new identifier and change key outputs are not set.
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier*, JexSyncItemIdentifier**, JexSyncItemChangeKey**) override {
    items[JexCommonClientSyncItemIdentifier::valueOf(item)] = data;
    notifyHandlers(nullptr, item, nullptr, folder, JEX_SYNC_OP_UPDATE, nullptr, &data);
    return JEX_S_OK;
  }
  // Deleting an id that is not there also succeeds and is announced. No data goes with the
  // notification, as the record is already gone.
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override {
    items.erase(JexCommonClientSyncItemIdentifier::valueOf(item));
    notifyHandlers(nullptr, item, nullptr, folder, JEX_SYNC_OP_DELETE, nullptr, nullptr);
    return JEX_S_OK;
  }
  JexResult processReceivedItemResponse(JexSyncFolderIdentifier*, JexSyncItemIdentifier*, const JexSyncItemData&,
                                        JexSyncItemIdentifier**, JexSyncItemChangeKey**) override {
    return JEX_S_OK;
  }
  JexResult resetData() override { return JEX_S_OK; }
  // The plain listing: every item in id order; the conditional listing:
  // those satisfying the tree.
  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier*) override {
    JexSyncItemIdentifierList ids;
    for (auto& [id, data] : items) addNew(ids, id);
    return ids;
  }
  using JexClientSyncDatabase::getItemList;
  // Applies only the condition tree; content type, folders and sort key are ignored, so matches
  // come in id order. Matches are appended to ids without clearing it first, and a null condition
  // takes every item.
  JexResult getItemList(uint8_t, const JexSyncItemIdentifierList&, JexSyncItemIdentifierList& ids,
                        JexSyncItemIdentifierList&, JexObjectList&, const JexKeyPath&, bool,
                        const JexObjectTestCondition* condition) override {
    for (auto& [id, data] : items)
      if (!condition || condition->eval(data)) addNew(ids, id);
    return JEX_S_OK;
  }

  static void addNew(JexSyncItemIdentifierList& ids, int64_t id) {
    auto* item = new JexCommonClientSyncItemIdentifier(id);
    ids.add(item);
    // Drops the creating reference once the list holds the item, so that the list alone keeps it
    // alive.
    item->release();
  }

  std::map<int64_t, JexSyncItemData> items;
  int64_t last = 0;
};

JexSyncItemData Item(const char16_t* name, int32_t rank) {
  JexSyncItemData data;
  data.put(kName, JexString(name));
  data.putInt(kRank, rank);
  return data;
}

// Reduces identifiers to their numbers, in list order, so that a test can compare contents and
// order in one step.
std::vector<int64_t> Values(const JexSyncItemIdentifierList& ids) {
  std::vector<int64_t> out;
  for (int32_t i = 0; i < ids.getCount(); ++i) out.push_back(JexCommonClientSyncItemIdentifier::valueOf(ids.getAt(i)));
  return out;
}

class JexClientSyncDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ranks by id are 4, 1, 3, 2, 5, which is neither ascending nor descending, so a search that
    // forgot to sort would show. No handler is registered yet, so these adds go unheard.
    for (auto [name, rank] : {std::pair{u"delta", 4}, {u"Alpha", 1}, {u"charlie", 3}, {u"bravo", 2}, {u"alpine", 5}})
      database.addItem(nullptr, Item(name, rank), nullptr, nullptr);
  }
  MemoryDatabase database;
};
}  // namespace

TEST(JexClientSyncDatabaseConditions, ComparisonsAndKeyPaths) {
  struct Case {
    JexComparisonOperatorType op;
    JexObject value, operand;
    bool holds;
  } cases[] = {
      {JEX_COMPARE_LESS_OR_EQUAL, JexInteger(2), JexInteger(2), true},
      {JEX_COMPARE_LESS, JexInteger(2), JexInteger(2), false},
      {JEX_COMPARE_EQUAL, JexString(u"a"), JexString(u"a"), true},
      {JEX_COMPARE_NOT_EQUAL, JexString(u"a"), JexString(u"b"), true},
      {JEX_COMPARE_GREATER, JexInteger(3), JexInteger(2), true},
      {JEX_COMPARE_GREATER_OR_EQUAL, JexInteger(1), JexInteger(2), false},
      // Starts with, ignoring case; numbers compare equal.
      {JEX_COMPARE_LIKE, JexString(u"Meeting notes"), JexString(u"meeting"), true},
      {JEX_COMPARE_LIKE, JexString(u"notes"), JexString(u"meeting"), false},
      {JEX_COMPARE_LIKE, JexInteger(7), JexInteger(7), true},
      {JEX_COMPARE_LIKE, JexInteger(7), JexInteger(70), false},
      // A missing value is never ordered.
      {JEX_COMPARE_LESS, JexObject(), JexInteger(2), false},
      {JEX_COMPARE_EQUAL, JexObject(), JexObject(), true},
      {9, JexInteger(1), JexInteger(1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(jexEvaluateComparison(c.op, c.value, c.operand), c.holds) << int(c.op);

  JexObjectList two;
  two.add(JexInteger(1));
  two.add(JexInteger(2));
  // Index 2 is one past the end of a two-entry list; extraction gives a null object instead of
  // failing.
  const uint32_t beyond[] = {2};
  EXPECT_TRUE(JexKeyPath::extract(two, JexKeyPath(1, beyond)).isNull());
  JexIntArrayMap inner, outer;
  inner.putInt(5, 55);
  outer.put(2, inner);
  // Each path step goes one level down: key 2 of the outer map gives the inner map, whose key 5
  // holds 55.
  const uint32_t nested[] = {2, 5};
  EXPECT_EQ(JexInteger(JexKeyPath::extract(outer, JexKeyPath(2, nested))).getValue(), 55);
}

TEST(JexClientSyncDatabaseConditions, TreesAndConditionSets) {
  // A node without children holds whatever its operator, even NOT, so an empty filter lets every
  // record through.
  JexObjectTestCondition emptyOr(JEX_LOGICAL_OR), emptyAnd(JEX_LOGICAL_AND), emptyNot(JEX_LOGICAL_NOT);
  JexSyncItemData record = Item(u"x", 3);
  EXPECT_TRUE(emptyOr.eval(record));
  EXPECT_TRUE(emptyAnd.eval(record));
  EXPECT_TRUE(emptyNot.eval(record));
  JexObjectTestCondition none(JEX_LOGICAL_NOT);
  none.addComparison(JexKeyPath(kRank), JexInteger(3), JEX_COMPARE_EQUAL);
  EXPECT_FALSE(none.eval(record));

  // a (and) b (or) c gives (a and b) or c.
  JexCondition set[] = {
      {JexKeyPath(kRank), JEX_COMPARE_GREATER, JexInteger(1), JEX_LOGICAL_AND},
      {JexKeyPath(kRank), JEX_COMPARE_LESS, JexInteger(3), JEX_LOGICAL_OR},
      {JexKeyPath(kName), JEX_COMPARE_EQUAL, JexString(u"x"), JEX_LOGICAL_NONE},
  };
  // Only a pointer is passed, with no length, so the entry marked JEX_LOGICAL_NONE is what ends
  // the set. Each entry's operator joins it to the one after it.
  auto tree = JexObjectTestCondition::createFromJexConditionSet(set);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->getOperator(), JEX_LOGICAL_OR);
  ASSERT_EQ(tree->getCount(), 2u);
  EXPECT_EQ(static_cast<const JexObjectTestCondition&>(tree->getAt(0)).getCount(), 2u);
  // Rank 9 fails the range but the name x matches. Next, y with rank 2 passes on 1 < 2 < 3 alone,
  // and y with rank 3 fails both branches because 3 < 3 is false.
  EXPECT_TRUE(tree->eval(Item(u"x", 9)));
  EXPECT_TRUE(tree->eval(Item(u"y", 2)));
  EXPECT_FALSE(tree->eval(Item(u"y", 3)));
  // One entry ending the set is a single comparison.
  auto single = JexObjectTestCondition::createFromJexConditionSet(&set[2]);
  ASSERT_EQ(single->getCount(), 1u);
  EXPECT_FALSE(single->eval(Item(u"y", 2)));
  EXPECT_FALSE(JexObjectTestCondition::createFromJexConditionSet(nullptr));
}

TEST_F(JexClientSyncDatabaseTest, InMemorySearchSortsFiltersAndPages) {
  // Ids 1..5 are delta, Alpha, charlie, bravo, alpine.
  EXPECT_EQ(Values(database.getItemList(nullptr, kRank, true, nullptr, 0, 0)), (std::vector<int64_t>{2, 4, 3, 1, 5}));
  // Descending by rank the ids are 5, 1, 3, 4, 2; skipping one and taking two leaves 1 and 3. A
  // count of 0, as in the other calls, means no limit.
  EXPECT_EQ(Values(database.getItemList(nullptr, kRank, false, nullptr, 1, 2)), (std::vector<int64_t>{1, 3}));
  // Without a sort key or conditions the listing is kept as it is.
  EXPECT_EQ(Values(database.getItemList(nullptr, 0, true, nullptr, 3, 0)), (std::vector<int64_t>{4, 5}));
  // An offset past the five items gives an empty list.
  EXPECT_EQ(database.getItemList(nullptr, kRank, true, nullptr, 9, 0).getCount(), 0);
  JexCondition startsWithAl(JexKeyPath(kName), JEX_COMPARE_LIKE, JexString(u"al"), JEX_LOGICAL_NONE);
  // The prefix ignores case, so it matches alpine (rank 5) and Alpha (rank 1), listed here in
  // descending order.
  EXPECT_EQ(Values(database.getItemList(nullptr, kRank, false, &startsWithAl, 0, 0)), (std::vector<int64_t>{5, 2}));
  // rank < 3 OR rank > 4.
  JexCondition either[] = {
      {JexKeyPath(kRank), JEX_COMPARE_LESS, JexInteger(3), JEX_LOGICAL_OR},
      {JexKeyPath(kRank), JEX_COMPARE_GREATER, JexInteger(4), JEX_LOGICAL_NONE},
  };
  EXPECT_EQ(Values(database.getItemList(nullptr, kRank, true, either, 0, 0)), (std::vector<int64_t>{2, 4, 5}));
  // An item that cannot be read is left out.
  JexSyncItemIdentifierList ids = database.getItemList(nullptr);
  // Id 99 was never stored, so getItem fails for it and five of the six ids remain.
  MemoryDatabase::addNew(ids, 99);
  EXPECT_EQ(database.applySearchConditions(ids, nullptr, kRank, true, nullptr, 0, 0).getCount(), 5);
}

TEST_F(JexClientSyncDatabaseTest, TextSearchMatchesAnyPathByPrefix) {
  JexKeyPathList paths;
  paths.add(JexKeyPath(kName));
  JexSyncItemIdentifierList ids, folders;
  JexObjectList accounts;
  // Both Alpha and alpine match the text, but Alpha's rank of 1 is not above 2, so the extra
  // condition leaves only id 5.
  JexObjectTestCondition highRank(JEX_LOGICAL_AND);
  highRank.addComparison(JexKeyPath(kRank), JexInteger(2), JEX_COMPARE_GREATER);
  ASSERT_EQ(database.getItemList(0, JexSyncItemIdentifierList(), JexString(u"AL"), paths, ids, folders, accounts,
                                 JexKeyPath(), true, &highRank),
            JEX_S_OK);
  EXPECT_EQ(Values(ids), (std::vector<int64_t>{5}));
  // With no paths there is nothing to match the text against, and the call is refused rather than
  // returning an empty result.
  EXPECT_EQ(database.getItemList(0, JexSyncItemIdentifierList(), JexString(u"al"), JexKeyPathList(), ids, folders,
                                 accounts, JexKeyPath(), true, nullptr),
            JEX_E_INVALID_PARAMETER);
}

TEST_F(JexClientSyncDatabaseTest, DefaultsOfTheInterface) {
  JexSyncItem item;
  // A plain failure is answered like a success. The three results after it, not ready, temporary
  // failure and 0xC0050009, get the opposite answer.
  EXPECT_TRUE(database.itemDataDeliveryNotification(nullptr, nullptr, item, JEX_S_OK));
  EXPECT_TRUE(database.itemDataDeliveryNotification(nullptr, nullptr, item, JEX_E_FAILED));
  EXPECT_FALSE(database.itemDataDeliveryNotification(nullptr, nullptr, item, JEX_E_NOT_READY));
  EXPECT_FALSE(database.itemDataDeliveryNotification(nullptr, nullptr, item, JEX_E_TEMPORARY_FAILURE));
  EXPECT_FALSE(database.itemDataDeliveryNotification(nullptr, nullptr, item, 0xC0050009u));
  EXPECT_EQ(database.findDuplicate(nullptr, JexSyncItemData(), nullptr), JEX_S_NOTHING_TO_DO);
  EXPECT_EQ(database.pruneItem(nullptr, nullptr), JEX_E_UNSUPPORTED);
  EXPECT_FALSE(database.hasFolder(nullptr));

  // No list-info query: the outputs are emptied, the total is 0.
  for (bool byContent : {false, true}) {
    // The outputs start out filled with one value, five ids and a total of 9, so the checks below
    // prove that they are really cleared on failure.
    JexObjectList values;
    values.addShort(1);
    JexSyncItemIdentifierList ids = database.getItemList(nullptr);
    long total = 9;
    JexKeyPath sortKey(1);
    // The type of the first argument picks the overload: an unsigned content type, or a null
    // pointer cast to the folder type.
    const JexResult r = byContent
                            ? database.getItemListInfo(256u, &values, &ids, sortKey, nullptr, nullptr, true, 0, -1, &total, 0)
                            : database.getItemListInfo(static_cast<JexSyncFolderIdentifier*>(nullptr), &values, &ids,
                                                       sortKey, nullptr, nullptr, true, 0, -1, &total, 0);
    EXPECT_EQ(r, JEX_E_FAILED);
    EXPECT_EQ(values.getSize(), 0u);
    EXPECT_EQ(ids.getCount(), 0);
    EXPECT_EQ(total, 0);
  }
  JexSyncItemIdentifierList ids, folderIds;
  JexObjectList accounts;
  EXPECT_EQ(database.getItemList(ids, accounts, 1, nullptr, 0, nullptr, true, nullptr, 0, -1), JEX_E_UNSUPPORTED);
  EXPECT_EQ(database.getItemList(ids, folderIds, accounts, JexObjectList(), JexSyncItemIdentifierList(), 0, true,
                                 nullptr, nullptr, 0, -1),
            JEX_E_UNSUPPORTED);
}

TEST_F(JexClientSyncDatabaseTest, DataStoreReflectsOnlyLocalChanges) {
  RecordingContentHandler handler;
  JexClientSyncDataStore store(&database, nullptr);
  store.setContentHandler(&handler);
  // Constructing the store is enough to register it with the database; setContentHandler only sets
  // who hears from the store.
  ASSERT_EQ(database.getNotificationHandlerCount(), 1u);

  Held<JexSyncItemIdentifier> pushed;
  // The store passes the add to the database, whose notification comes straight back to the store.
  // It must be swallowed there, or a pushed item would be reported as a local change. Reflection
  // is on again after the call.
  ASSERT_EQ(store.addItem(nullptr, Item(u"pushed", 6), pushed.out(), nullptr), JEX_S_OK);
  EXPECT_TRUE(handler.changes.empty());
  EXPECT_TRUE(store.isReflectingChanges());

  Held<JexSyncItemIdentifier> local;
  // Calling the database directly stands for a change made on the device, so all three steps must
  // reach the handler in order.
  database.addItem(nullptr, Item(u"local", 7), local.out(), nullptr);
  database.updateItem(nullptr, local.p, Item(u"local", 8), nullptr, nullptr, nullptr);
  database.deleteItem(nullptr, local.p);
  ASSERT_EQ(handler.changes.size(), 3u);
  EXPECT_EQ(handler.changes[0].kind, "item");
  EXPECT_EQ(handler.changes[0].item, local.value());
  EXPECT_EQ(handler.changes[1].kind, "item");
  // The delete came after the update but carried no data, so the last data recorded is still the
  // update's, with rank 8.
  EXPECT_EQ(JexSyncItemData(handler.lastData).getInt(kRank, 0), 8);
  EXPECT_EQ(handler.changes[2].kind, "deleted");

  // Nested guards give back the value before the outer one; all-items
  // markers and other operations change nothing.
  {
    StReflectionGaurd outer(&store);
    {
      StReflectionGaurd inner(&store);
      EXPECT_FALSE(store.isReflectingChanges());
    }
    // The inner guard must restore the off state it found, not simply switch reflection on, or the
    // rest of the outer scope would leak changes.
    EXPECT_FALSE(store.isReflectingChanges());
  }
  EXPECT_TRUE(store.isReflectingChanges());
  store.onDataStoreChanged(nullptr, jexAllItemsMarker(), nullptr, jexAllFoldersMarker(), JEX_SYNC_OP_DELETE, nullptr,
                           nullptr);
  JexCommonClientSyncItemIdentifier some(3);
  store.onDataStoreChanged(nullptr, &some, nullptr, nullptr, JEX_SYNC_OP_ITEM_REQUEST, nullptr, nullptr);
  store.onDataStoreChanged(nullptr, &some, nullptr, nullptr, JEX_SYNC_OP_ITEM_RESPONSE, nullptr, nullptr);
  store.onDataStoreChanged(nullptr, &some, nullptr, nullptr, JEX_SYNC_OP_PRUNE, nullptr, nullptr);
  // Of the four direct calls above only the prune is passed on, which makes it the fourth change
  // after the three local ones.
  ASSERT_EQ(handler.changes.size(), 4u);
  EXPECT_EQ(handler.changes[3].kind, "pruned");
}

TEST_F(JexClientSyncDatabaseTest, HandlersAndDatabasesForgetEachOther) {
  {
    JexClientSyncDataStore store(&database, nullptr);
    EXPECT_EQ(database.getNotificationHandlerCount(), 1u);
  }
  // The store's destructor unregisters it; otherwise the database would later notify a destroyed
  // handler.
  EXPECT_EQ(database.getNotificationHandlerCount(), 0u);
  auto* other = new MemoryDatabase();
  JexClientSyncDataStore store(other, nullptr);
  EXPECT_TRUE(store.isRegisteredWith(other));
  // Here the database goes first while the store lives on. The store has to drop its link now,
  // because its own destructor would otherwise reach into freed memory.
  delete other;
  EXPECT_FALSE(store.isRegisteredWith(other));
}

TEST(JexCommonClientSyncIdentifiers, ValuesBytesAndStrings) {
  // The two values share their low 32 bits and differ only above them, so a comparison cut to 32
  // bits would wrongly call them equal.
  JexCommonClientSyncItemIdentifier low(0x0000000100000005LL), high(0x0000000200000005LL);
  EXPECT_FALSE(low.equals(&high));
  EXPECT_FALSE(low.equals(nullptr));
  EXPECT_EQ(low.getDataType(), 101);
  JexCommonClientSyncFolderIdentifier folder(0x0000000100000005LL);
  EXPECT_EQ(folder.getDataType(), 1);
  EXPECT_FALSE(low.equals(&folder));
  // The hash ignores the kind of identifier: an item and a folder with the same number hash alike
  // yet are not equal, so a matching hash alone proves nothing.
  EXPECT_EQ(low.getHashCode(), folder.getHashCode());
  EXPECT_TRUE(JexCommonClientSyncFolderIdentifier(256).isFolderPredefined());
  EXPECT_FALSE(JexCommonClientSyncFolderIdentifier(257).isFolderPredefined());

  // The text form is the 64-bit value as 16 hex digits, padded with zeros. The length check
  // refuses both 15 and 17 digits.
  JexString text = low.serializeToString();
  EXPECT_EQ(Narrow(text), "0000000100000005");
  EXPECT_EQ(low.verifyIdStringLength(text), JEX_S_OK);
  EXPECT_EQ(folder.verifyIdStringLength(JexString(u"000000010000000")), JEX_E_INVALID_PARAMETER);
  EXPECT_EQ(folder.verifyIdStringLength(JexString(u"00000001000000050")), JEX_E_INVALID_PARAMETER);
  JexCommonClientSyncItemIdentifier back;
  ASSERT_EQ(back.deserializeFromString(text), JEX_S_OK);
  EXPECT_TRUE(back.equals(&low));

  JexCommonClientSyncItemChangeKey key(0x01020304);
  EXPECT_EQ(key.getHashCode(), 0x01020304u);
  uint8_t bytes[8] = {};
  JexMemoryBufferOutputStream out(bytes, sizeof bytes);
  // A change key is written as four bytes, most significant first, so 0x01020304 gives 1, 2, 3, 4.
  // The buffer has room for eight, so a wider write would show in the count.
  ASSERT_EQ(key.serialize(&out), JEX_S_OK);
  ASSERT_EQ(out.m_written, 4u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
}
