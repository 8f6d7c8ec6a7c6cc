#include "JexDeviceIPCEventAdapter.h"

#include <string>
#include <string_view>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientTask.h"
#include "JexDeviceIPCConnection.h"
#include "JexDeviceIPCServerManager.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"

namespace {
constexpr int32_t kAccountId = 0x10281B;
constexpr int32_t kAccountStatus = 0x102824;
constexpr int32_t kAppStatus = 0x102832;
constexpr int32_t kAppStatusString = 0x102833;
constexpr int32_t kPauseReason = 0x102C06;

const JexIPCFunctionDesc g_eventFunctionDefs[] = {
    {u"SetFilter", 1, {{JEX_TYPE_LIST, 0}}},
    {u"GetFilter", 0, {}},
    {u"ClearFilter", 0, {}},
    {u"FilterAll", 0, {}},
};
}  // namespace

const char16_t* const JexDeviceIPCEventAdapter::kFilterAll[] = {
    u"Event.Connect/*/add",        u"Event.ClientNotification/*/add", u"Event.DataChange/*/*/*/add",
    u"Event.DownloadProgress/*/*/*/add", u"Event.IMNewMessage/*/add",  u"Event.IMRosterUpdated/*/add",
    u"Event.IMGatewayStatus/*/add", u"Event.IMOperationMode/*/add",   nullptr};

JexDeviceIPCEventAdapter::JexDeviceIPCEventAdapter(JexClientContext* context)
    : JexDeviceIPCServerAdapter(context, JexString(u"Event")) {
  setFunctionTable(g_eventFunctionDefs, sizeof g_eventFunctionDefs / sizeof g_eventFunctionDefs[0]);
}

JexError JexDeviceIPCEventAdapter::prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) {
  // Compared in place: a copy of a name of eight units or more allocates.
  const std::u16string_view name(function.c_str());
  JexDeviceIPCConnection* connection = getRequestConnection();
  if (name == u"SetFilter") {
    JexObjectList commands(params.getAt(0));
    for (uint32_t i = 0; connection && i < commands.getSize(); ++i) {
      const JexObject command = commands.getAt(i);
      // Elements that are no text are no filter commands.
      if (command.getType() == JEX_TYPE_STRING) connection->updateFilter(JexString(command));
    }
  } else if (name == u"GetFilter") {
    if (connection) connection->getFilter(out);
    else out = JexObjectList();
  } else if (name == u"ClearFilter") {
    if (connection) connection->clearFilter();
  } else if (name == u"FilterAll") {
    for (size_t i = 0; connection && kFilterAll[i]; ++i) connection->updateFilter(JexString(kFilterAll[i]));
  } else {
    return JexDeviceIPCAdapter::prvHandleRequest(function, params, out);
  }
  return JexError::ok();
}

void JexDeviceIPCEventAdapter::handleConnectionEvent(uint8_t state, uint8_t reason) {
  JexIntArrayMap record;
  record.putInt(JEX_IPC_KEY_CONN_EVT_CODE, state);
  record.putInt(JEX_IPC_KEY_CONN_EVT_REASON, reason);
  broadcastEvent(JexString(u"Connect"), record);
}

void JexDeviceIPCEventAdapter::broadcastNotification(uint32_t id, const JexObject& data) {
  JexIntArrayMap record;
  record.putInt(JEX_IPC_KEY_NOTIF_EVT_TYPE, static_cast<int32_t>(id));
  record.put(JEX_IPC_KEY_NOTIF_EVT_DATA, data);
  broadcastEvent(JexString(u"ClientNotification"), record);
}

void JexDeviceIPCEventAdapter::handleClientNotification(uint32_t id, const JexObject& data) {
  if (!m_context) return;
  const int32_t value = data.getType() == JEX_TYPE_INT ? JexInteger(data).getValue() : 0;
  switch (id) {
    case 28:
      // A new client while the engine waits for storage: look again now.
      if (m_context->isPaused() && m_context->getPauseReason() == JEX_PAUSE_REASON_STORAGE_FULL) {
        if (JexClientTask* monitor = m_context->getTaskByType(JEX_TASK_STORAGE_FREE_MONITOR, JEX_TASK_STATE_ANY))
          m_context->cancelTask(monitor->getTaskId());
        m_context->addLocalAsyncTask(JEX_TASK_STORAGE_FREE_MONITOR, JexObject(), 0, false);
      }
      return;
    case 2: {
      JexIntArrayMap record;
      record.putInt(kAccountId, value);
      record.putInt(kAppStatus, m_context->getClientAppStatus());
      record.put(kAppStatusString, m_context->getClientAppStatusString());
      record.putInt(kPauseReason, m_context->getPauseReason());
      broadcastNotification(id, record);
      return;
    }
    case 1: {
      JexClientAccount* account = m_context->getAccountById(static_cast<uint32_t>(value) & 0xFF, true);
      if (!account) {
        broadcastNotification(id, data);
        return;
      }
      JexIntArrayMap record;
      record.putInt(kAccountId, value);
      record.putInt(kAccountStatus, static_cast<int32_t>(account->getAccountStatus()));
      broadcastNotification(id, record);
      return;
    }
    case 8:
      // The engine's upgrade handler offers no upgrade: "none available".
      broadcastNotification(id, JexInteger(2));
      return;
    default:
      broadcastNotification(id, data);
      if (id == 12)
        if (JexDeviceIPCServerManager* manager = getServerManager()) manager->reapplyEventFilters();
      return;
  }
}
