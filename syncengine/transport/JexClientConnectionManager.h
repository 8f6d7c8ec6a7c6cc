#pragma once
// The engine's relay connection manager: the relay address (kept in the
// client configuration as rel_addr_info), the connection state and its
// changes, the stages of bringing the link up (network link, name
// resolution, socket connect) and down, the data socket with the socket
// synchronizer the multiplexer reads and writes through, the device
// information and the connection settings it owns, and the clocks the
// transport and the schedule read. Owned by the client context; main
// thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "JexClientConfig.h"
#include "JexClientTask.h"
#include "JexConnectionSettings.h"
#include "JexDateTime.h"
#include "JexDeviceInformation.h"
#include "JexResult.h"
#include "JexSocket.h"
#include "JexString.h"

class JexAsyncSocketSynchronizer;
class JexClientContext;
class JexClientTaskProcessor;

typedef uint8_t JexClientConnectionState;
constexpr JexClientConnectionState JEX_CONN_STATE_DISCONNECTED = 1;
constexpr JexClientConnectionState JEX_CONN_STATE_LINK_PENDING = 2;
constexpr JexClientConnectionState JEX_CONN_STATE_CONNECTING = 3;
constexpr JexClientConnectionState JEX_CONN_STATE_SOCKET_CONNECTED = 4;
constexpr JexClientConnectionState JEX_CONN_STATE_CONNECTED = 5;
constexpr JexClientConnectionState JEX_CONN_STATE_DISCONNECTING = 6;

// Why the link goes up or down. 0 means: the reason of the scheduled
// transition held by the connection settings.
typedef uint8_t JexConnectionReason;
constexpr JexConnectionReason JEX_CONN_REASON_NONE = 0;
constexpr JexConnectionReason JEX_CONN_REASON_LOW_BATTERY = 1;
constexpr JexConnectionReason JEX_CONN_REASON_LINK_FAILED = 4;
constexpr JexConnectionReason JEX_CONN_REASON_HOST_NOT_RESOLVED = 5;
constexpr JexConnectionReason JEX_CONN_REASON_SOCKET_ERROR = 7;
constexpr JexConnectionReason JEX_CONN_REASON_IDLE = 8;
constexpr JexConnectionReason JEX_CONN_REASON_SCHEDULE = 9;
constexpr JexConnectionReason JEX_CONN_REASON_RELAY_REFUSED = 11;
constexpr JexConnectionReason JEX_CONN_REASON_RELAY_FAILED = 12;
constexpr JexConnectionReason JEX_CONN_REASON_USER = 13;
constexpr JexConnectionReason JEX_CONN_REASON_TRIGGER = 14;
constexpr JexConnectionReason JEX_CONN_REASON_CONNECTIVITY_ENABLED = 15;
constexpr JexConnectionReason JEX_CONN_REASON_PAUSED = 16;
constexpr JexConnectionReason JEX_CONN_REASON_COVERAGE_LOST = 17;
constexpr JexConnectionReason JEX_CONN_REASON_TASK_REQUIRES_LINK = 18;
constexpr JexConnectionReason JEX_CONN_REASON_NO_RESOURCES = 20;
constexpr JexConnectionReason JEX_CONN_REASON_INVALID_APN = 21;
constexpr JexConnectionReason JEX_CONN_REASON_PROFILE_CHANGED = 22;

// A connect or disconnect asked for while another change is under way.
typedef uint8_t JexPendingTransition;
constexpr JexPendingTransition JEX_PENDING_NONE = 0;
constexpr JexPendingTransition JEX_PENDING_CONNECT = 1;
constexpr JexPendingTransition JEX_PENDING_DISCONNECT = 2;



// The client configuration keys the socket stage reads (trigger port, local
// bind address) come with the configuration.
// Device profile entries of the link: the client's IP address as text and
// the trigger port.
constexpr int32_t JEX_PROFILE_IP_ADDRESS = 107;
constexpr int32_t JEX_PROFILE_TRIGGER_PORT = 108;

class JexIntArrayMap;

class JexClientConnectionManager : public JexAsyncSocketListener,
                                   public JexHostResolverListener,
                                   public JexNetManagerListener {
 public:
  // Takes the device information made by the context's hook (may be null).
  JexClientConnectionManager(JexClientContext* context, JexDeviceInformation* deviceInformation);
  virtual ~JexClientConnectionManager();
  JexClientConnectionManager(const JexClientConnectionManager&) = delete;
  JexClientConnectionManager& operator=(const JexClientConnectionManager&) = delete;

  // The stored relay address; an empty host and port 0 when none is stored.
  JexString getConnectionHost() const;
  uint16_t getConnectionPort() const;
  bool isConnectionInfoSet() const { return !getConnectionHost().isEmpty(); }
  // host is 8-bit text (ISO-8859-1); stored and committed when it changed.
  JexResult setConnectionInfo(const char* host, uint16_t port);

  JexClientConnectionState getState() const { return m_state; }
  // Connected on a link that no error has ended yet: the state stays
  // connected until the disconnect that a socket error starts has run, and
  // nothing sent meanwhile would leave.
  bool isLinkUp() const { return m_state == JEX_CONN_STATE_CONNECTED && !m_linkLost; }
  // Sets the state without any of the actions of a change (for tests of
  // the parts that only read it).
  void setState(JexClientConnectionState state) { m_state = state; }
  // The only way the state changes: records the reason, tells the engine,
  // and carries out or drops a pending transition.
  void updateConnectionState(JexClientConnectionState state, uint8_t reason);
  // The three ways to ask for a change; safe in any state.
  void establishConnection(uint8_t reason);
  void reestablishConnection(uint8_t reason);
  // Steps of the connect and disconnect tasks.
  void establishNetworkLink();
  JexResult connect(uint8_t reason);
  JexResult disconnect(uint8_t reason);
  // The client core runs the connect and disconnect tasks through these.
  void processConnectTask(JexClientTask* task);
  void processDisconnectTask(JexClientTask* task);
  void onConnectTaskEnded(JexClientTask* task);
  void onDisconnectTaskEnded(JexClientTask* task);
  // 5 for "Hostname resolution failed", 7 for any other failure.
  static uint8_t getConnectionFailureFailureReason(JexResult result);
  JexPendingTransition getPendingTransition() const { return m_pending; }
  uint8_t getPendingTransitionReason() const { return m_pendingReason; }
  uint8_t getLastDisconnectReason() const { return m_lastDisconnectReason; }
  const JexDateTime& getLastDisconnectedTime() const { return m_lastDisconnected; }
  uint32_t getConnectTaskId() const { return m_connectTaskId; }
  uint32_t getDisconnectTaskId() const { return m_disconnectTaskId; }
  void addConnectionRequirement();
  void removeConnectionRequirement(bool all);
  // The socket of the relay link, null without one.
  JexAsyncSocket* getDataSocket() const { return m_dataSocket; }
  // Takes a socket made elsewhere (not owned) as the data socket and
  // listens to it.
  void setDataSocket(JexAsyncSocket* socket);
  JexDeviceInformation* getDeviceInformation() const { return m_deviceInformation.get(); }
  JexConnectionSettings* getConnectionSettings() const { return m_connectionSettings.get(); }
  JexClientContext* getContext() const { return m_context; }
  // The link's buffered streams, which the multiplexer reads and writes.
  JexAsyncSocketSynchronizer* getSocketSynchronizer() const { return m_synchronizer.get(); }
  // The relay host as resolved for the current link.
  const JexHostAddress& getResolvedAddress() const { return m_resolvedAddress; }

  // Listener callbacks of the platform port.
  void bindCompleted(JexAsyncSocket* socket, JexResult result) override;
  void connectCompleted(JexAsyncSocket* socket, JexResult result) override;
  void dataReceived(JexAsyncSocket* socket, JexResult result, const uint8_t* data, uint32_t length) override;
  void dataSent(JexAsyncSocket* socket, JexResult result) override;
  void closeIssued(JexAsyncSocket* socket, JexResult result) override;
  void closeCompleted(JexAsyncSocket* socket, JexResult result) override;
  void listenCompleted(JexAsyncSocket*, JexResult) override {}
  void acceptCompleted(JexAsyncSocket*, JexResult, JexAsyncSocket*) override {}
  void hostNameResolved(JexHostResolver* resolver, JexResult result) override;
  void netManagerResumed(JexNetManager* manager, JexResult result) override;

  // Un-pauses when asked, sets manual send/receive and connects (reason 15).
  void enableConnectivity(bool forceManual, bool unpause);
  // Pauses the client for the reason and duration (-1: until un-paused).
  void disableConnectivity(uint8_t pauseReason, int32_t duration);

  // Takes the link down for the reason (a JexConnectionReason).
  void terminateConnection(uint8_t reason);

  uint8_t getLastTerminationReason() const { return m_lastTerminationReason; }
  // Whether the link may go down now: nothing needs it, and the client
  // application is in the background or the link went idle.
  bool canTerminateConnection() const;
  // Replaces the answer of canTerminateConnection (schedule tests).
  void setCanTerminateConnection(bool can) { m_canTerminateOverride = can; }
  // The number of pieces of work that need the link.
  uint32_t getConnectionRequirementCount() const { return m_connectionRequirements; }
  void setConnectionRequirementCount(uint32_t count) { m_connectionRequirements = count; }
  // sms_trigger_received: a sync trigger not yet served by a connection.
  // Setting it also clears the inactivity mark and marks every account as
  // having data waiting on its connector.
  bool getTriggerReceived() const;
  void setTriggerReceived(bool received);
  // The UDP trigger port reported to the relay (sms_trigger_port, 4010).
  uint16_t getTriggerPort() const;
  void setTriggerPort(uint16_t port);
  // Seconds between the last disconnect and a trigger-started connect.
  int32_t getTriggerSyncDelay() const;
  void setTriggerSyncDelay(int32_t seconds);
  bool isInactivityReached() const { return m_inactivityReached; }
  void setInactivityReached(bool reached) { m_inactivityReached = reached; }
  // Null until the link was up once.
  const JexDateTime& getLastConnectedTime() const { return m_lastConnected; }
  void setLastConnectedTime(const JexDateTime& time) { m_lastConnected = time; }
  // The wait before the next connect: reset to 0, or lengthened within
  // [p, 2p) of the previous step p, up to an hour.
  void updateReconnectWaitTime(bool reset);
  // Resets or lengthens the wait as the new state and its reason ask.
  void updateReconnectWaitTimeForConnectionReason(JexClientConnectionState state, uint8_t reason);
  uint32_t getReconnectWait() const { return m_reconnectWait; }
  int getReconnectWaitUpdates() const { return m_reconnectWaitUpdates; }
  int getTransitionSchedules() const { return m_transitionSchedules; }
  // Keep-alives go out this long before the base period runs out.
  void setInitKeepaliveSendTime(uint32_t ms);
  void setKeepaliveLimits(uint32_t minimum, uint32_t maximum, uint32_t increment);
  void setKeepaliveMaximum(uint32_t maximum) { m_keepaliveMaximum = maximum; }
  uint32_t getKeepaliveMaximum() const { return m_keepaliveMaximum; }
  // Adapts the keep-alive period to the outcome of the last keep-alive.
  void updateKeepaliveSendTime(bool succeeded);
  uint32_t getKeepalivePeriod() const { return m_keepalivePeriod; }
  uint32_t getLastGoodKeepalivePeriod() const { return m_lastGoodKeepalivePeriod; }
  uint8_t getKeepaliveAssessmentState() const { return m_keepaliveAssessment; }
  // The millisecond tick counter the timing reads; the foundation's own by
  // default, a driven clock in tests.
  using TickSource = uint32_t (*)();
  void setTickSource(TickSource source) { m_ticks = source; }
  // Traffic on the link for the account instance (0: the relay itself).
  void updateSocketActivityTime(uint8_t instance);
  int getSocketActivityUpdates() const { return m_socketActivity; }
  // The check of socket inactivity is planned again from the new clocks.
  void rescheduleSocketTimeoutCheck();
  // Sends a keep-alive when one is due and drops an inactive link when
  // nothing wants it; the delay of the next check, 0 for none.
  uint32_t checkSocketInactivity();
  // Traffic of other applications: keep-alives may be sent early.
  void notifyNetworkActivity();

  // A link that stays open and carries nothing is found without waiting
  // for the keep-alive period: when a packet sent on it has had neither an
  // acknowledgement nor an answer for kAnswerOverdueMs with nothing at all
  // from the relay since, or a request on it timed out, the link is probed
  // at once (a keep-alive whose answer is waited for at most kProbeBoundMs,
  // an outstanding one held to that bound from its sending) and remade
  // when nothing comes. Bytes that came meanwhile with no whole packet (a
  // long packet still arriving) keep the link for one more probe; when the
  // next one meets no whole packet either (a packet that trickles, or
  // stalls half-way), the link is remade too. Meanwhile the tasks that need
  // the link wait for it (they go on this link once it answered, else on
  // the next).
  static constexpr uint32_t kAnswerOverdueMs = 5000;
  static constexpr uint32_t kProbeBoundMs = 15000;
  // Up, and either probed, found slow with no whole packet since, or with
  // an answer overdue as above.
  bool isLinkInDoubt() const;
  // Probes the link (when it is up and not already being probed).
  void probeLink(const char* why);
  bool isProbing() const { return m_probing; }
  // A keep-alive was answered; true when it answered a probe (the period
  // is then not adapted: the probe went early).
  bool endProbe();
  // A keep-alive's wait ran out, which ends a probe: true when it was a
  // probe and bytes came on the link meanwhile, so that the link carries
  // something, only slowly (a long packet still arriving) and stays; false
  // (the link is ended) once a probe after such a one met no whole packet
  // either.
  bool probeTimedOut();
  // Something was sent on the link: an overdue answer is looked for.
  void watchForAnswers();
  // The look for an overdue answer (probing when there is one); the delay
  // of the next look, 0 for none.
  uint32_t checkForAnswers();
  int getProbes() const { return m_probes; }
  bool inactivityPeriodReached() const;
  uint32_t getSocketInactivityTimeout() const;
  void setSocketTimeoutWithTriggers(uint32_t ms) { m_socketTimeoutWithTriggers = ms; }
  // Whether an inactive link may be dropped while SMS triggers are on.
  void setSocketInactivityDisconnect(bool on) { m_socketInactivityDisconnect = on; }
  bool getSocketInactivityDisconnect() const { return m_socketInactivityDisconnect; }
  int getKeepalivesAnswered() const { return m_keepaliveAnswered; }
  int getSocketTimeoutChecks() const { return m_socketTimeoutChecks; }
  // The connection transition timer (a task); 0 when none is armed.
  void setConnectionTransitionTimer(const JexDateTime& time);
  void cancelConnectionTransitionTimer();
  uint32_t getTransitionTimerId() const { return m_transitionTimerId; }
  // The transition timer fired: connect or disconnect as planned.
  void processConnectionTransition();
  uint32_t getNumAccountsInPushWindow() const;
  // The client core's work when the connect task ended successfully and
  // when the disconnect task did.
  void onConnectionEstablished();
  void onConnectionTerminated();

  // True when roaming and the roaming restriction setting is on.
  bool profileHasRestrictedConnection() const;
  bool forcedUpgradeDownloaded() const;

  // Asks the connection settings for the next connect or disconnect and
  // arms the transition timer for it.
  void scheduleNextConnectionTransition();
  void onEstablishNetworkLinkComplete(JexResult result);
  void onCancelNetworkLinkComplete();
  // A wake-up trigger text ("//SV" Base64 "//VS" or "SV" ... "VS"): 0 when
  // accepted, a failure when triggers are off, the text or its payload is
  // malformed, there is no relay key, or too many came in a short time.
  JexResult processTrigger(const JexString& text);
  JexResult processTrigger(const JexBlob& payload);
  JexResult processTriggerPayload(const JexBlob& payload);
  // The last text handed over, accepted or not.
  const JexString& getLastTrigger() const { return m_lastTrigger; }
  void enableTriggers();
  void disableTriggers();
  // Asks the platform to listen for trigger texts (this host does not).
  JexResult listenForTriggers(bool listen);
  // The UDP trigger listener; it cannot start on this host.
  JexResult enableUDPTriggers(bool on);
  // A datagram as trigger text: its first 255 bytes as ISO-8859-1.
  static JexResult readTrigger(const uint8_t* data, uint32_t length, JexString& text);
  void setKeepAlivePercent(int percent) { m_keepAlivePercent = percent; }
  int getKeepAlivePercent() const { return m_keepAlivePercent; }
  JexResult getLastLinkResult() const { return m_lastLinkResult; }
  // Links taken down because the network went away (reason 17).
  int getCoverageLossCount() const { return m_coverageLosses; }

 private:
  JexClientTaskProcessor* taskProcessor() const;
  // The unfinished task of the id, or null.
  JexClientTask* unfinishedTask(uint32_t id) const;
  uint32_t startTask(uint32_t type, uint8_t reason);
  void cancelUnfinishedTask(uint32_t id);
  void makePending(JexPendingTransition transition, uint8_t reason);
  void applyPendingTransition(JexClientConnectionState state);
  void finishConnectTask(JexClientTaskState state, uint8_t reason);
  void finishDisconnectTask(JexResult result);
  void disconnectCleanup(JexResult result, uint8_t reason);
  // Up, or on its way up under a connect task, with no socket error seen.
  bool isLinkLive() const;
  bool admitTrigger();
  // A probe found the link slow and no whole packet came since.
  bool slowWithoutAPacket() const;
  void processSyncTrigger(const JexIntArrayMap& trigger);
  void processWipeTrigger();
  void releaseDataSocket();
  JexResult connectDataSocket();
  void updateProfileAddress();
  bool isDataSocket(JexAsyncSocket* socket) const { return socket && socket == m_dataSocket; }
  bool roamingRestricted() const;
  bool anyAccountInPushWindow() const;

  JexClientContext* m_context;
  JexPendingTransition m_pending = JEX_PENDING_NONE;
  uint8_t m_pendingReason = 0;
  uint8_t m_lastDisconnectReason = 0;
  JexDateTime m_lastDisconnected;
  uint32_t m_connectTaskId = 0;
  uint32_t m_disconnectTaskId = 0;
  TickSource m_ticks;
  uint32_t m_reconnectWait = 0;
  uint32_t m_reconnectStep = 3000;
  uint32_t m_previousStep = 0;
  uint32_t m_lastWaitUpdate = 0;
  uint32_t m_lastSocketActivityTick = 0;
  uint32_t m_lastKeepaliveTick = 0;
  uint32_t m_lastOutsideActivityTick = 0;
  uint32_t m_socketTimeoutWithTriggers = 180000;
  uint32_t m_socketTimeout = 180000;
  bool m_socketInactivityDisconnect = true;
  uint32_t m_transitionTimerId = 0;
  uint32_t m_keepalivePeriod = 289000;
  uint32_t m_keepaliveIncrement = 120000;
  uint32_t m_keepaliveMinimum = 60000;
  uint32_t m_keepaliveMaximum = 900000;
  uint32_t m_keepaliveBase = 300000;
  uint32_t m_lastGoodKeepalivePeriod = 289000;
  uint8_t m_keepaliveAssessment = 0;
  uint32_t m_reassessmentStart = 0;
  uint16_t m_reassessmentCountdown = 0;
  bool m_keepaliveFailureSeen = false;
  // A probe of the link is outstanding.
  bool m_probing = false;
  // Bytes the link brought, and their count as the probe went.
  uint64_t m_bytesReceived = 0;
  uint64_t m_bytesAtProbe = 0;
  // A probe found the link slow; the whole packets read by then.
  bool m_foundSlow = false;
  uint64_t m_packetsWhenSlow = 0;
  int m_probes = 0;
  std::unique_ptr<JexDeviceInformation> m_deviceInformation;
  std::unique_ptr<JexConnectionSettings> m_connectionSettings;
  JexNetManager* m_netManager = nullptr;
  std::unique_ptr<JexHostResolver> m_resolver;
  JexHostAddress m_resolvedAddress;
  std::unique_ptr<JexAsyncSocketSynchronizer> m_synchronizer;
  bool m_ownsDataSocket = false;
  bool m_receiving = false;
  // The data socket reported an error; cleared by the next link's connect.
  bool m_linkLost = false;
  uint8_t m_lastTerminationReason = 0;
  std::optional<bool> m_canTerminateOverride;
  uint32_t m_connectionRequirements = 0;
  bool m_udpTriggersListening = false;
  uint32_t m_triggerWindowStart = 0;
  uint32_t m_triggerWindowCount = 0;
  bool m_inactivityReached = false;
  JexDateTime m_lastConnected;
  int m_reconnectWaitUpdates = 0;
  int m_transitionSchedules = 0;
  int m_socketActivity = 0;
  int m_keepaliveAnswered = 0;
  int m_socketTimeoutChecks = 0;
  JexClientConnectionState m_state;
  JexAsyncSocket* m_dataSocket;
  int m_keepAlivePercent;
  JexResult m_lastLinkResult;
  int m_coverageLosses;
  JexString m_lastTrigger;
};
