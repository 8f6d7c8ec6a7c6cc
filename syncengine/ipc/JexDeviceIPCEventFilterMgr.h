#pragma once
// The event signatures one IPC connection does not want, changed by filter
// commands ("<signature or pattern>/add" adds, any other suffix removes);
// patterns with '*' are expanded over event codes, the engine's accounts
// and their active services, and kept (at most 100) so that they can be
// expanded again when accounts or services change. Signatures compare
// without regard to letter case. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "JexDeviceIPCPacket.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientContext;

constexpr size_t JEX_IPC_MAX_WILDCARD_FILTERS = 100;

class JexDeviceIPCEventFilterMgr {
 public:
  explicit JexDeviceIPCEventFilterMgr(JexClientContext* context) : m_context(context) {}

  // 0xC0010002 for a command without a usable '/' or with more than five
  // tokens; 0 otherwise.
  JexResult updateFilter(const JexString& command) { return update(std::u16string(command.c_str()), false); }
  // A new list of the signatures in the set.
  JexObject getFilter() const;
  void clearFilter();
  // Expands the stored patterns again with the accounts as they are now.
  void reapplyFilters();
  bool filtered(const JexString& signature) const;
  size_t getWildcardFilterCount() const { return m_wildcards.size(); }

  // The signature of an event packet; empty for events no filter names.
  static JexString getEventSignature(const JexDeviceIPCPacket& packet);

 private:
  JexResult update(const std::u16string& command, bool reapplying);
  // The signatures of a base; false when the base has too many tokens.
  bool expand(const std::u16string& base, std::vector<std::u16string>& out, bool& wildcard) const;
  std::vector<uint32_t> accountsOf(const std::u16string& token) const;
  std::vector<uint32_t> contentsOf(const std::u16string& token, uint32_t account) const;
  static std::u16string fold(const std::u16string& text);

  JexClientContext* m_context;
  // Folded signature to the signature as first given.
  std::map<std::u16string, std::u16string> m_set;
  std::vector<std::u16string> m_wildcards;
};
