#pragma once
// The device API over the relay connection: the relay address, bringing the
// link up and down, wake-up triggers, link parameters, the connection state
// the status report is built from, and the connection profiles that decide
// when the engine pushes. Each call takes the context's global lock (a
// no-op here) unless noted; forwarding calls answer 0 whatever the
// connection manager did with the request.

#include <cstdint>

#include "JexConnectionProfile.h"
#include "JexDateTime.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientAccount;
class JexClientContext;

// Connection reason of a request made through this API.
constexpr uint8_t JEX_CONNECTION_REASON_API = 13;

bool JexConnectionIsRelayInfoSet(JexClientContext* context);
// Copies the host and its terminating zero: 0xC0010002 for no buffer,
// 0xC0010005 without a host, 0xC001000D when it does not fit (the buffer
// is then untouched).
JexResult JexConnectionGetRelayHost(JexClientContext* context, char16_t* buffer, unsigned long size);

JexResult JexConnectionEnableConnectivity(JexClientContext* context, bool forceManual, bool unPause);
// Pauses the client for the reason; a positive option is a timed pause.
JexResult JexConnectionDisableConnectivity(JexClientContext* context, int option, uint8_t reason);
JexResult JexConnectionEstablish(JexClientContext* context);
JexResult JexConnectionTerminate(JexClientContext* context);
bool JexConnectionIsConnected(JexClientContext* context);
bool JexConnectionIsDisconnected(JexClientContext* context);
void JexAddConnectionRequirement(JexClientContext* context);
void JexRemoveConnectionRequirement(JexClientContext* context);
JexDateTime JexConnectionGetLastConnectTime(JexClientContext* context);
JexDateTime JexConnectionGetLastDisconnectTime(JexClientContext* context);

JexResult JexConnectionEnableTriggers(JexClientContext* context);
JexResult JexConnectionDisableTriggers(JexClientContext* context);
bool JexConnectionTriggersEnabled(JexClientContext* context);
JexResult JexConnectionSetTriggerPort(JexClientContext* context, uint16_t port);
unsigned long JexConnectionGetTriggerSyncDelay(JexClientContext* context);
JexResult JexConnectionSetTriggerSyncDelay(JexClientContext* context, unsigned long delay);

JexConnectionMode JexConnectionGetMode(JexClientContext* context);
JexConnectionMode JexConnectionGetModeOverride(JexClientContext* context);
// Stores the override and schedules the next transition.
JexResult JexConnectionSetModeOverride(JexClientContext* context, JexConnectionMode mode);
JexDateTime JexConnectionGetNextTransitionTime(JexClientContext* context);
bool JexIsAnyAccountInPushWindow(JexClientContext* context);
bool JexConnectionLowBatteryDisconnect(JexClientContext* context);
bool JexConnectionRoamingDisconnect(JexClientContext* context);
bool JexConnectionIdleDisconnect(JexClientContext* context);
void JexConnectionSetSocketTimeoutWithTriggers(JexClientContext* context, unsigned long ms);
void JexConnectionSetSocketInactivityDisconnect(JexClientContext* context, bool allow);
// All in milliseconds.
void JexConnectionSetKeepaliveParameters(JexClientContext* context, unsigned long interval, unsigned long minimum,
                                         unsigned long maximum, unsigned long step);
bool JexPushProfileHasConnectionRestricted(JexClientContext* context);
// Restricted, not paused and disconnected.
bool JexPushProfileRequireConnectionConfirmation(JexClientContext* context);

// The global home (or roaming) profile as stored, shared; null when none.
JexResult JexAccountGetGlobalConnectionProfile(JexClientContext* context, JexConnectionProfile& profile, bool roaming);
// Stores and commits it; reschedule asks for the next transition.
JexResult JexAccountSetGlobalConnectionProfile(JexClientContext* context, const JexConnectionProfile& profile,
                                               bool roaming, bool unused, bool reschedule);
JexResult JexAccountGetConnectionProfile(JexClientAccount* account, JexCfgAccountKey key, JexConnectionProfile& profile);
// commit also sends the push settings of the profile to the relay.
JexResult JexAccountSetConnectionProfile(JexClientAccount* account, JexCfgAccountKey key,
                                         const JexConnectionProfile& profile, bool commit, bool reschedule);

// Push on (mode 3) or off (mode 1) in the weekday cell inside the window of
// the home profiles (account 0: the global one) and of the roaming profile,
// which stays off while client info 2 (no push when roaming) is true. An
// account id without an account answers 0xC0010005 and changes nothing.
JexResult JexSetPushSyncEnabled(JexClientContext* context, uint8_t accountId, bool enabled);
// Whether the home profile's weekday cell inside the window is mode 3;
// 0xC0010005 for an account id without an account.
JexResult JexGetPushSyncEnabled(JexClientContext* context, uint8_t accountId, bool& enabled);

// The home (roaming) profile of the account, a copy to change and store
// back with JexStoreConnectionProfile; account 0 is the global profile.
JexConnectionProfile JexLoadConnectionProfile(JexClientContext* context, uint8_t accountId, bool roaming);
JexResult JexStoreConnectionProfile(JexClientContext* context, uint8_t accountId, const JexConnectionProfile& profile,
                                    bool roaming, bool reschedule);
