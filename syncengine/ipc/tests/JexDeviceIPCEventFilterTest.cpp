// Event signatures and filter commands over a context with real accounts
// and services, the server manager's restart intervals and server
// selection, and the key groups of adapter records.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "JexClientAccount.h"
#include "JexClientService.h"
#include "JexClientTestContext.h"
#include "JexDeviceIPCAdapter.h"
#include "JexDeviceIPCEventFilterMgr.h"
#include "JexDeviceIPCServer.h"
#include "JexDeviceIPCServerManager.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

namespace {
using clientcore::ClientCoreTest;
using clientcore::TestContext;

std::set<std::u16string> listed(const JexDeviceIPCEventFilterMgr& filters) {
  std::set<std::u16string> out;
  JexObjectList list(filters.getFilter());
  for (uint32_t i = 0; i < list.getSize(); ++i) out.insert(JexString(list.getAt(i)).c_str());
  return out;
}

JexDeviceIPCPacket event(const char16_t* command, std::initializer_list<std::pair<int32_t, JexObject>> fields) {
  JexIntArrayMap record;
  for (const auto& f : fields) record.put(f.first, f.second);
  JexDeviceIPCPacket packet;
  packet.put(JEX_IPC_KEY_CMD, JexString(command));
  packet.putInt(JEX_IPC_KEY_TYPE, 2);
  packet.setPacketData(record);
  return packet;
}

class JexDeviceIPCEventFilterTest : public ClientCoreTest {};
}  // namespace

TEST(JexDeviceIPCEventSignatureTest, SignaturesByCommand) {
  const struct {
    JexDeviceIPCPacket packet;
    const char16_t* signature;
  } cases[] = {
      {event(u"Event.ClientNotification", {{0x107016, JexInteger(12)}}), u"Event.ClientNotification/12"},
      {event(u"Event.DataChange", {{0x10701D, JexInteger(1)}, {0x107018, JexShort(2)}, {0x107019, JexShort(5)}}),
       u"Event.DataChange/1/2/5"},
      {event(u"Event.DataChange", {{0x107018, JexShort(-1)}}), u"Event.DataChange/0/-1/0"},
      {event(u"Event.Connect", {{0x107014, JexInteger(3)}}), u"Event.Connect/3"},
      {event(u"Event.DownloadProgress", {{0x107023, JexInteger(2)}, {0x10701F, JexInteger(0x103)}, {0x107020, JexShort(256)}}),
       u"Event.DownloadProgress/2/3/256"},
      {event(u"Event.IMNewMessage", {{0x107018, JexShort(3)}}), u"Event.IMNewMessage/3"},
      {event(u"Event.PacketObserved", {}), u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::u16string(JexDeviceIPCEventFilterMgr::getEventSignature(c.packet).c_str()), c.signature);
}

TEST_F(JexDeviceIPCEventFilterTest, CommandsExpandOverAccountsAndTheirServices) {
  TestContext context;
  JexClientAccount* first = context.addTestAccount(1);
  first->addService(new JexClientService(first, 2));
  first->addService(new JexClientService(first, 5));
  JexDeviceIPCEventFilterMgr filters(&context);

  EXPECT_EQ(filters.updateFilter(JexString(u"Event.Connect/*/add")), JEX_S_OK);
  EXPECT_EQ(listed(filters).size(), 7u);
  EXPECT_TRUE(filters.filtered(JexString(u"event.connect/6")));  // letter case ignored
  EXPECT_EQ(filters.updateFilter(JexString(u"Event.Connect/*/del")), JEX_S_OK);
  EXPECT_TRUE(listed(filters).empty());
  EXPECT_EQ(filters.updateFilter(JexString(u"Event.Connect/3/add")), JEX_S_OK);
  EXPECT_EQ(listed(filters), std::set<std::u16string>({u"Event.Connect/3"}));
  filters.clearFilter();

  EXPECT_EQ(filters.updateFilter(JexString(u"Event.DataChange/*/*/*/add")), JEX_S_OK);
  std::set<std::u16string> expected;
  for (int type : {1, 2, 3, 6})
    for (int content : {2, 5}) {
      const std::string s = "Event.DataChange/" + std::to_string(type) + "/1/" + std::to_string(content);
      expected.insert(std::u16string(s.begin(), s.end()));
    }
  EXPECT_EQ(listed(filters), expected);
  // A second account is covered once the stored command is applied again.
  JexClientAccount* second = context.addTestAccount(3);
  second->addService(new JexClientService(second, 256));
  filters.reapplyFilters();
  EXPECT_TRUE(filters.filtered(JexString(u"Event.DataChange/6/3/256")));
  EXPECT_EQ(filters.getWildcardFilterCount(), 1u);
  filters.clearFilter();

  EXPECT_EQ(filters.updateFilter(JexString(u"Event.DataChange/4/1/*/add")), JEX_S_OK);
  EXPECT_TRUE(listed(filters).empty());
  EXPECT_EQ(filters.updateFilter(JexString(u"Event.DataChange/4/1/2/add")), JEX_S_OK);
  EXPECT_EQ(listed(filters), std::set<std::u16string>({u"Event.DataChange/4/1/2"}));
  filters.clearFilter();

  EXPECT_EQ(filters.updateFilter(JexString(u"Event.IMNewMessage/*/add")), JEX_S_OK);
  EXPECT_EQ(listed(filters), std::set<std::u16string>({u"Event.IMNewMessage/1", u"Event.IMNewMessage/3"}));
  EXPECT_EQ(filters.updateFilter(JexString(u"Event.ClientNotification/*/add")), JEX_S_OK);
  EXPECT_FALSE(filters.filtered(JexString(u"Event.ClientNotification/29")));
  EXPECT_TRUE(filters.filtered(JexString(u"Event.ClientNotification/42")));

  // Refused commands change nothing; the 101st pattern is applied, not kept.
  const size_t before = listed(filters).size();
  for (const char16_t* bad : {u"Event.Connect", u"/add", u"a/b/c/d/e/f/add"})
    EXPECT_EQ(filters.updateFilter(JexString(bad)), JEX_E_INVALID_PARAMETER) << std::u16string(bad).size();
  EXPECT_EQ(listed(filters).size(), before);
  filters.clearFilter();
  for (int i = 0; i < 101; ++i) filters.updateFilter(JexString(u"Event.Connect/*/add"));
  EXPECT_EQ(filters.getWildcardFilterCount(), JEX_IPC_MAX_WILDCARD_FILTERS);
}

TEST(JexDeviceIPCServerManagerTest, RetryIntervalsGrowWithTheRetryCount) {
  JexDeviceIPCServerManager manager(nullptr);
  const struct {
    int n;
    uint32_t low, high;
  } cases[] = {{1, 5000, 14000}, {4, 20000, 29000}, {5, 60000, 89000}, {29, 1500000, 1529000}, {30, 1800000, 1800000},
               {0, 1800000, 1800000}};
  for (const auto& c : cases)
    for (int draw = 0; draw < 20; ++draw) {
      const uint32_t delay = manager.getIPCServerRetryInterval(c.n);
      EXPECT_GE(delay, c.low) << c.n;
      EXPECT_LE(delay, c.high) << c.n;
      EXPECT_EQ(delay % 1000, 0u);
    }
}

TEST(JexDeviceIPCServerManagerTest, HostsParseAndStayOnLoopbackUnlessAllowed) {
  EXPECT_EQ(JexDeviceIPCServerManager::parseDottedAddress(JexString(u"10.1.2.3")), 0x0A010203u);
  EXPECT_EQ(JexDeviceIPCServerManager::parseDottedAddress(JexString(u"127.1")), 0x7F01u);
  EXPECT_EQ(JexDeviceIPCServerManager::parseDottedAddress(JexString(u"127.0.0.257")), 0x7F000001u);
  JexDeviceIPCServerManager manager(nullptr);
  uint32_t address = 0;
  ASSERT_TRUE(manager.resolveHost(JexString(u"192.168.1.2"), address));
  EXPECT_EQ(address, 0x7F000001u);
  ASSERT_TRUE(manager.resolveHost(JexString(u"current"), address));
  EXPECT_EQ(address, 0x7F000001u);
  manager.getPolicy().allowNonLoopbackHost = true;
  ASSERT_TRUE(manager.resolveHost(JexString(u"192.168.1.2"), address));
  EXPECT_EQ(address, 0xC0A80102u);
  // Without a network manager there is no current address.
  EXPECT_FALSE(manager.resolveHost(JexString(u"current"), address));
}

TEST(JexDeviceIPCAdapterTest, KeyGroupsMoveInAndOutAtAnyDepth) {
  JexIntArrayMap inner;
  inner.put(15, JexString(u"password"));
  JexObjectList list;
  list.add(inner);
  JexIntArrayMap outer;
  outer.put(11, list);
  outer.put(0x3FF + 1, JexInteger(1));  // outside the range: kept
  JexObject object = outer;
  JexDeviceIPCAdapter::applyGroupToKeys(object, 1026, false, 1, 0x3FF);
  EXPECT_TRUE(outer.containsKey(0x10080B));
  EXPECT_TRUE(JexIntArrayMap(JexObjectList(outer.get(0x10080B)).getAt(0)).containsKey(0x10080F));
  JexDeviceIPCAdapter::applyGroupToKeys(object, 1026, true, 1, 0x3FF);
  EXPECT_TRUE(outer.containsKey(11));
  EXPECT_TRUE(inner.containsKey(15));
  EXPECT_TRUE(outer.containsKey(0x400));
}
