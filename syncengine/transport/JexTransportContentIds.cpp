// The content and command id tables.

#include "JexTransportContentIds.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

struct Name {
  uint32_t id;
  const char* name;
};

struct Content {
  uint16_t id;
  const char* name;
  const char* phrase;  // null: the fallback phrase
};

constexpr Content kContents[] = {
    {0x0000, "None", "none"},
    {0x0001, "Unauthenticated", "an unauthenticated"},
    {0x0002, "Directory service", "a directory service"},
    {0x0003, "Provision", "a provisioning"},
    {0x0004, "Authenticate", "an authenticate"},
    {0x0005, "Monitor service", "a monitor service"},
    {0x0006, "Resource service", "a resource service"},
    {0x0007, "Upgrade service", "an upgrade service"},
    {0x0008, "System email service", "a system email service"},
    {0x0009, "Connector", "a connector"},
    {0x000A, "Admin service", "an administrator service"},
    {0x000B, "Diagnostics service", "a diagnostics service"},
    {0x000C, "Statistics service", "a statistics service"},
    {0x000D, "Notification channel", "a notification channel"},
    {0x007F, "Stream control", "a stream control"},
    {0x00FE, "Data transfer", "a data transfer"},
    {0x00FF, "Account settings", "an account settings"},
    {0x0100, "Mail", "a mail"},
    {0x0101, "Calendar", "a calendar"},
    {0x0102, "Contacts", "a contacts"},
    {0x0103, "Tasks", "a tasks"},
    {0x0104, "Trigger", "a trigger"},
    {0x0105, "Search", "a search"},
    {0x0106, "Noc", "a noc"},
    {0x0110, "Audio", "an audio"},
    {0x0111, "Images", "an images"},
    {0x0112, "Video", "a video"},
    {0x0113, "HTTP proxy", "an HTTP proxy"},
    {0x0114, "SMS", nullptr},
    {0x0115, "Tunneling", "a tunneling"},
    {0x0118, "SOCKS proxy", "a SOCKS proxy"},
    {0x0119, "Voicemail", nullptr},
    {0x011B, "Instant messaging", "an instant messaging"},
    {0x011C, "Ping", "a ping"},
    {0x011D, "Device management", "a device management"},
    {0x011E, "Billing", "a billing"},
    {0x0120, "HTTP push cache", nullptr},
    {0x0200, "Test", "a test"},
    {0x1000, "Custom start", "a custom start"},
};

constexpr Name kNone[] = {{0, "None"}};
constexpr Name kUnauthenticated[] = {
    {0, "None"}, {1, "Challenge"}, {2, "Challenge response"}, {4, "Register Diffie-Hellman"},
    {5, "Register Diffie-Hellman response"}, {6, "Register predefined service"},
    {7, "Register predefined service response"}, {8, "Registration invalid"}, {9, "Register relay"},
    {10, "Challenge invalid"}};
constexpr Name kDirectory[] = {
    {0, "None"}, {1, "Get available connectors"}, {2, "Get available connectors response"}, {3, "Look up service"},
    {4, "Look up service response"}, {5, "Register connector"}, {6, "Register connector response"},
    {7, "Add staged account"}, {8, "Add staged account response"}, {9, "Update account"},
    {10, "Update account response"}, {11, "Delete account"}, {12, "Delete account response"},
    {13, "Unregister connector"}, {14, "Unregister connector response"}, {15, "Send marketing mail"},
    {16, "Send marketing mail response"}, {17, "Add ISP Server"}, {18, "Add ISP Server response"},
    {19, "Delete staged account"}, {20, "Delete staged account response"}, {21, "Update staged account"},
    {22, "Update staged account response"}, {23, "Validate URL"}, {24, "Validate URL Response"},
    {25, "Get connector subscription info"}, {26, "Get connector subscription info response"},
    {27, "Recover client list"}, {28, "Recover client list response"}, {29, "Get nack code details"},
    {30, "Get nack code details response"}, {33, "Get instance brand settings"},
    {34, "Get instance brand settings response"}};
constexpr Name kProvision[] = {
    {0, "None"}, {1, "Register Diffie-Hellman"}, {2, "Register Diffie-Hellman response"}, {3, "Update profile"},
    {4, "Wipe device"}, {5, "Refresh blacklist"}, {6, "Remove connector"}, {7, "Update connector subscription."},
    {8, "Set MSISDN."}, {9, "Renew encryption key"}, {10, "Renew encryption key response"},
    {11, "Validate encryption key"}, {12, "Validate encryption key response"}, {13, "Full data recovery for settings"}};
constexpr Name kAuthenticate[] = {{0, "None"},           {1, "Login"},          {2, "Login status"},
                                  {3, "Logout"},         {4, "Relogin required"}, {5, "Fetch password"},
                                  {6, "Fetch password response"}};
constexpr Name kMonitor[] = {{0, "None"}, {1, "Get relay info"}, {2, "Get relay info response"}};
constexpr Name kResource[] = {{1, "Get resource info"}, {2, "Get resource info response"}, {3, "Get resource data"},
                              {4, "Get resource data response"}};
constexpr Name kUpgrade[] = {{1, "Check upgrade availability"}, {2, "Check upgrade availability response"}};
constexpr Name kSystemEmail[] = {{1, "Send system email"}, {2, "Send system email response"},
                                 {3, "Send system SMS"}, {4, "Send system SMS response"}};
constexpr Name kConnector[] = {{1, "ISP Notification"}, {2, "Schedule wipe device notification"},
                               {3, "Removed Endpoint Cache"}};
constexpr Name kNotification[] = {{1, "Power save mode entered"}, {2, "Power save mode exited"},
                                  {3, "Data available notification"}};
constexpr Name kDataTransfer[] = {
    {1, "Download info"}, {2, "Download info response"}, {3, "Download info error"}, {4, "Download chunk"},
    {5, "Download chunk response"}, {6, "Download chunk error"}, {7, "Download cancel"},
    {8, "Download cancel response"}, {9, "Download cancel error"}, {10, "Upload info"}, {11, "Upload info response"},
    {12, "Upload info error"}, {13, "Upload chunk"}, {14, "Upload chunk response"}, {15, "Upload chunk error"},
    {16, "Upload cancel"}, {17, "Upload cancel response"}, {18, "Upload cancel error"}};
constexpr Name kAccountSettings[] = {{0, "General settings"}};
constexpr Name kSync[] = {{0, "Unknown"},         {1, "Get updates"},     {2, "Updates"},
                          {3, "Start full item refresh"}, {4, "Full item refresh"}, {5, "Results"},
                          {6, "Get item data"},   {7, "Item data"},       {8, "Check for updates"},
                          {9, "Get inconsistent items"}, {10, "Inconsistent items"}, {11, "Purge folder"}};
constexpr Name kSearch[] = {{0, "Basic query"}, {1, "Details request"}};
constexpr Name kInstantMessaging[] = {
    {1, "State Reset Notification"}, {2, "Feature Discovery Request"}, {3, "Feature Discovery Response"},
    {8, "Operation Mode Change Request"}, {9, "Operation Mode Change Response"}, {10, "Gateway Status Notification"},
    {11, "Presence Update Request"}, {12, "Presence Update Response"}, {13, "Instant Message Request"},
    {14, "Instant Message Response"}, {15, "Roster Update Request"}, {16, "Roster Update Response"},
    {17, "Avatar Data Request"}, {18, "Avatar Data Response"}, {19, "Personal Info Update"},
    {20, "Personal Info Response"}, {21, "Subscribe Network Change Request"},
    {22, "Subscribe Network Change Response"}};
constexpr Name kPing[] = {{1, "Ping Register"}, {2, "Ping Unregister"}, {3, "Ping Message"}};
constexpr Name kDeviceManagement[] = {{1, "Update Device Info Request"}, {2, "Update Device Info Response"},
                                      {3, "Lock Device Request"}, {4, "Lock Device Response"},
                                      {5, "Application Installed Notification"}};
constexpr Name kBilling[] = {{1, "Display AOC Request"}, {2, "Display AOC Response"}, {3, "Purchase Request"},
                             {4, "Purchase Response"}, {5, "Purchase AOC Request"}, {6, "Purchase AOC Response"}};

struct CommandList {
  uint16_t content;
  const Name* names;
  size_t count;
};
#define JEX_LIST(content, table) {content, table, sizeof(table) / sizeof(table[0])}
constexpr CommandList kCommandLists[] = {
    JEX_LIST(0x0000, kNone),          JEX_LIST(0x0001, kUnauthenticated), JEX_LIST(0x0002, kDirectory),
    JEX_LIST(0x0003, kProvision),     JEX_LIST(0x0004, kAuthenticate),    JEX_LIST(0x0005, kMonitor),
    JEX_LIST(0x0006, kResource),      JEX_LIST(0x0007, kUpgrade),         JEX_LIST(0x0008, kSystemEmail),
    JEX_LIST(0x0009, kConnector),     JEX_LIST(0x000D, kNotification),    JEX_LIST(0x00FE, kDataTransfer),
    JEX_LIST(0x00FF, kAccountSettings), JEX_LIST(0x0100, kSync),          JEX_LIST(0x0101, kSync),
    JEX_LIST(0x0102, kSync),          JEX_LIST(0x0103, kSync),            JEX_LIST(0x0119, kSync),
    JEX_LIST(0x0104, kNone),          JEX_LIST(0x0105, kSearch),          JEX_LIST(0x011B, kInstantMessaging),
    JEX_LIST(0x011C, kPing),          JEX_LIST(0x011D, kDeviceManagement), JEX_LIST(0x011E, kBilling),
    JEX_LIST(0x0200, kNone),          JEX_LIST(0x1000, kNone),
};
#undef JEX_LIST

JexString text(const std::string& s) { return JexString(s.c_str(), -1, JexStringEncoding::UTF8); }

std::string formatted(const char* format, uint32_t value) {
  char buffer[48];
  snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

const Content* findContent(uint16_t id) {
  for (const Content& c : kContents)
    if (c.id == id) return &c;
  return nullptr;
}

const CommandList* findList(uint16_t content) {
  for (const CommandList& l : kCommandLists)
    if (l.content == content) return &l;
  return nullptr;
}

const char* findCommand(const CommandList* list, uint32_t command) {
  if (!list) return nullptr;
  for (size_t i = 0; i < list->count; ++i)
    if (list->names[i].id == command) return list->names[i].name;
  return nullptr;
}

bool isSync(uint16_t content) { return content >= 0x0100 && content <= 0x0103; }

// The phrase of a named command, or false when it has none.
bool commandPhrase(uint32_t command, uint16_t content, const char* name, std::string* out) {
  if (command == 0) {
    if (content == 0x0000 || content == 0x0001) return *out = "message", true;
    if (content == 0x0002 || content == 0x0005) return *out = "None", true;
    if (content == 0x0003 || content == 0x0104 || content == 0x0200 || content == 0x1000) return *out = "unknown", true;
  }
  if (content == 0x0002 && command == 26) return *out = "get connector subscription info", true;
  if (content == 0x0003 && command == 7) return *out = "update connector subscription", true;
  if (content == 0x0003 && command == 8) return *out = "set MSISDN", true;
  if (content == 0x0119 || content == 0x011D || (content == 0x0009 && command == 2) ||
      (content == 0x011B && (command == 21 || command == 22)))
    return false;
  *out = name;
  if ((content == 0x0003 && command == 13) || (content == 0x0004 && (command == 5 || command == 6)) ||
      (content == 0x0009 && (command == 1 || command == 3)) || content == 0x011E)
    return true;
  if (isSync(content)) {
    if (command == 0) return *out = "sync unknown", true;
    if (command == 2) return *out = "sync updates", true;
    if (command == 5) return *out = "sync results", true;
  }
  if (content == 0x011B || content == 0x011C) {
    for (char& c : *out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return true;
  }
  (*out)[0] = static_cast<char>(tolower(static_cast<unsigned char>((*out)[0])));
  return true;
}

}  // namespace

JexString contentIdToString(uint16_t contentId) {
  const Content* c = findContent(contentId);
  return c ? text(c->name) : text(formatted("Unknown(%d)", contentId));
}

JexString contentIdToString2(uint16_t contentId) {
  const Content* c = findContent(contentId);
  return c && c->phrase ? text(c->phrase) : text(formatted("unknown(%d)", contentId));
}

JexString commandIdToString(uint32_t commandId, uint16_t contentId) {
  const CommandList* list = findList(contentId);
  if (!list) return text(formatted("Unknown (%d)", commandId));
  if (const char* name = findCommand(list, commandId)) return text(name);
  if (contentId == 0x0008 || contentId == 0x000D) return text("");
  if (isSync(contentId) || contentId == 0x0119 || contentId == 0x011B || contentId == 0x011D || contentId == 0x011E)
    return text(formatted("unknown (%d)", commandId));
  return text(formatted("Unknown (%d)", commandId));
}

JexString commandIdToString2(uint32_t commandId, uint16_t contentId) {
  std::string phrase;
  const char* name = findCommand(findList(contentId), commandId);
  if (name && commandPhrase(commandId, contentId, name, &phrase)) return text(phrase);
  switch (contentId) {
    case 0x0001:
    case 0x0005:
    case 0x0006:
    case 0x0007:
    case 0x0009: return text(formatted("Unknown (%d)", commandId));
    case 0x0000: return text(formatted("unknown(%d) message", commandId));
    case 0x0008:
    case 0x000D: return text("");
    default: return text(formatted("unknown (%d)", commandId));
  }
}
