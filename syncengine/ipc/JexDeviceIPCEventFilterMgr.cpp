#include "JexDeviceIPCEventFilterMgr.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexLogger.h"
#include "JexObjectList.h"

namespace {
constexpr int32_t kNotifEvtType = 0x107016;
constexpr int32_t kConnEvtCode = 0x107014;
constexpr int32_t kDcType = 0x10701D;
constexpr int32_t kDcAccountId = 0x107018;
constexpr int32_t kDcContentId = 0x107019;
constexpr int32_t kDiAccountId = 0x10701F;
constexpr int32_t kDiContentId = 0x107020;
constexpr int32_t kDiStatus = 0x107023;
constexpr size_t kMaxTokens = 5;
constexpr uint32_t kMaxWildcardAccounts = 40;

bool endsWith(const std::u16string& text, const std::u16string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWith(const std::u16string& text, const std::u16string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::u16string decimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The leading decimal number of a token (0 without digits).
int64_t parseDecimal(const std::u16string& token) {
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == u'-' || token[i] == u'+')) negative = token[i++] == u'-';
  int64_t value = 0;
  for (; i < token.size() && token[i] >= u'0' && token[i] <= u'9' && value < (int64_t{1} << 40); ++i)
    value = value * 10 + (token[i] - u'0');
  return negative ? -value : value;
}

std::u16string signature(const char16_t* name, std::initializer_list<int64_t> numbers) {
  std::u16string text = u"Event.";
  text += name;
  for (int64_t n : numbers) text += u"/" + decimal(n);
  return text;
}

JexLogger* coreLog() { return JexLogger::getLogger("ipc.core"); }
}  // namespace

std::u16string JexDeviceIPCEventFilterMgr::fold(const std::u16string& text) {
  std::u16string folded = text;
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return folded;
}

JexString JexDeviceIPCEventFilterMgr::getEventSignature(const JexDeviceIPCPacket& packet) {
  const std::u16string command(packet.getCommandName().c_str());
  JexIntArrayMap record(packet.get(JEX_IPC_KEY_DATA));
  const bool isRecord = record.getType() == JEX_TYPE_INT_MAP;
  auto integer = [&](int32_t key) -> int64_t { return isRecord ? record.getInt(key, 0) : 0; };
  auto shortValue = [&](int32_t key) -> int64_t { return isRecord ? record.getShort(key, 0) : 0; };
  std::u16string text;
  if (endsWith(command, u"ClientNotification")) {
    text = signature(u"ClientNotification", {integer(kNotifEvtType)});
  } else if (endsWith(command, u"DataChange")) {
    text = signature(u"DataChange", {integer(kDcType), shortValue(kDcAccountId), shortValue(kDcContentId)});
  } else if (endsWith(command, u"Connect")) {
    text = signature(u"Connect", {integer(kConnEvtCode)});
  } else if (endsWith(command, u"DownloadProgress")) {
    // The download status takes the place of the code, so that the
    // expanded filters (codes 0 to 6) match.
    text = signature(u"DownloadProgress", {integer(kDiStatus), (isRecord ? record.getInt(kDiAccountId, 0) : 0) & 0xFF,
                                           static_cast<uint16_t>(isRecord ? record.getShort(kDiContentId, 0) : 0)});
  } else if (startsWith(command, u"Event.IM")) {
    text = command + u"/" + decimal(shortValue(kDcAccountId));
  }
  return JexString(text.c_str());
}

JexObject JexDeviceIPCEventFilterMgr::getFilter() const {
  JexObjectList list;
  for (const auto& entry : m_set) list.add(JexString(entry.second.c_str()));
  return list;
}

void JexDeviceIPCEventFilterMgr::clearFilter() {
  m_set.clear();
  m_wildcards.clear();
}

void JexDeviceIPCEventFilterMgr::reapplyFilters() {
  const std::vector<std::u16string> stored = m_wildcards;
  for (const std::u16string& command : stored) update(command, true);
}

bool JexDeviceIPCEventFilterMgr::filtered(const JexString& text) const {
  if (m_set.empty()) return false;
  return m_set.count(fold(std::u16string(text.c_str()))) != 0;
}

JexResult JexDeviceIPCEventFilterMgr::update(const std::u16string& command, bool reapplying) {
  const size_t slash = command.rfind(u'/');
  if (slash == std::u16string::npos || slash == 0) return JEX_E_INVALID_PARAMETER;
  const bool adding = endsWith(command, u"/add");
  std::vector<std::u16string> signatures;
  bool wildcard = false;
  if (!expand(command.substr(0, slash), signatures, wildcard)) return JEX_E_INVALID_PARAMETER;
  for (const std::u16string& s : signatures) {
    if (adding) m_set.emplace(fold(s), s);
    else m_set.erase(fold(s));
  }
  if (wildcard && !reapplying && m_wildcards.size() < JEX_IPC_MAX_WILDCARD_FILTERS) m_wildcards.push_back(command);
  JexLogger* log = coreLog();
  if (log && log->isTraceEnabled()) {
    log->trace("Filters:");
    for (const auto& entry : m_set) log->trace("filter: %ws", entry.second.c_str());
  }
  return JEX_S_OK;
}

bool JexDeviceIPCEventFilterMgr::expand(const std::u16string& base, std::vector<std::u16string>& out, bool& wildcard) const {
  std::vector<std::u16string> tokens;
  for (size_t start = 0;;) {
    const size_t slash = base.find(u'/', start);
    tokens.push_back(base.substr(start, slash == std::u16string::npos ? std::u16string::npos : slash - start));
    if (tokens.size() > kMaxTokens) return false;
    if (slash == std::u16string::npos) break;
    start = slash + 1;
  }
  wildcard = false;
  JexLogger* log = coreLog();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].empty() && tokens[i][0] == u'*') wildcard = true;
    if (log && log->isDebugEnabled()) log->debug("filter token %d: %ws", static_cast<int>(i), tokens[i].c_str());
  }
  if (!wildcard) {
    out.push_back(base);
    return true;
  }
  tokens.resize(kMaxTokens);
  const std::u16string& first = tokens[0];
  if (endsWith(first, u"Connect")) {
    for (int n = 0; n <= 6; ++n) out.push_back(signature(u"Connect", {n}));
  } else if (endsWith(first, u"ClientNotification")) {
    for (int n = 0; n <= 42; ++n)
      if (n != 21 && n != 28 && n != 29 && n != 30 && n != 32 && n != 34) out.push_back(signature(u"ClientNotification", {n}));
  } else if (endsWith(first, u"DataChange")) {
    std::vector<int64_t> types;
    if (tokens[1] != u"*") {
      const int64_t type = parseDecimal(tokens[1]);
      if (type != 0 && type != 4 && type != 5) types.push_back(type);
    } else {
      types = {1, 2, 3, 6};
    }
    for (int64_t type : types)
      for (uint32_t account : accountsOf(tokens[2]))
        for (uint32_t content : contentsOf(tokens[3], account)) out.push_back(signature(u"DataChange", {type, account, content}));
  } else if (endsWith(first, u"DownloadProgress")) {
    for (int n = 0; n <= 6; ++n)
      for (uint32_t account : accountsOf(tokens[2]))
        for (uint32_t content : contentsOf(tokens[3], account)) out.push_back(signature(u"DownloadProgress", {n, account, content}));
  } else if (startsWith(first, u"Event.IM")) {
    for (uint32_t account : accountsOf(tokens[1])) out.push_back(first + u"/" + decimal(account));
  }
  return true;
}

std::vector<uint32_t> JexDeviceIPCEventFilterMgr::accountsOf(const std::u16string& token) const {
  if (token.empty() || token[0] != u'*') return {static_cast<uint32_t>(parseDecimal(token) & 0xFF)};
  std::vector<uint32_t> ids;
  if (!m_context) return ids;
  const uint32_t count = m_context->getNumAccounts(false);
  for (uint32_t i = 0; i < count && ids.size() < kMaxWildcardAccounts; ++i)
    if (JexClientAccount* account = m_context->getAccountByIndex(i, false)) ids.push_back(account->getAccountId());
  return ids;
}

std::vector<uint32_t> JexDeviceIPCEventFilterMgr::contentsOf(const std::u16string& token, uint32_t accountId) const {
  if (token.empty() || token[0] != u'*') return {static_cast<uint32_t>(static_cast<uint16_t>(parseDecimal(token)))};
  std::vector<uint32_t> ids;
  JexClientAccount* account = m_context ? m_context->getAccountById(accountId, false) : nullptr;
  if (!account) return ids;
  for (uint32_t i = 0; i < account->getNumActiveServices(); ++i)
    if (JexClientService* service = account->getActiveServiceByIndex(i)) ids.push_back(service->getServiceId());
  return ids;
}
