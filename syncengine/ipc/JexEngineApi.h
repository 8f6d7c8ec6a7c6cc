#pragma once
// The engine's device API, as far as the service and the platform port call
// it: making and destroying the client context, start and stop, the stored
// device profile, the relay address and the log level. Each call takes the
// context's global lock (a no-op on this single-threaded engine).

#include <cstdint>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDeviceAccountAPI.h"
#include "JexIntArrayMap.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTransportProfile.h"

// A new initialised context, or null when initialisation failed.
JexClientContext* JexContextCreate(void* appData);
void JexContextDestroy(JexClientContext* context);
// Loads the accounts, starts the device observers and resumes the context.
JexResult JexOnAppStart(JexClientContext* context);
JexResult JexOnAppStop(JexClientContext* context);

// The stored device profile (configuration key 0), null when none.
JexTransportProfile JexGetDeviceProfileInfo(JexClientContext* context);
// Stores the profile, marks a profile update as pending and commits.
JexResult JexSetDeviceProfileInfo(JexClientContext* context, const JexTransportProfile& profile);
// The pending profile updates of the connected accounts, then the global
// one: its task id, 3 when none is pending, 2 when none could be queued.
uint32_t JexSendPendingDeviceProfileInfoUpdates(JexClientContext* context);
bool JexHasPendingDeviceProfileInfoUpdate(JexClientContext* context);

JexString JexConnectionGetRelayHost(JexClientContext* context);
uint16_t JexConnectionGetRelayPort(JexClientContext* context);
// host: 8-bit text.
JexResult JexConnectionSetRelayInfo(JexClientContext* context, const char* host, uint16_t port);
// A null host keeps the current one, port 0 the current port. A host other
// than the one set moves the engine to another relay: every account is
// removed, the link drops, the transport keys are made anew and the brand
// settings are marked for an update. A non-empty provisioning id that
// differs from the profile's brand id (field 5) replaces it.
JexResult JexConnectionSetRelayInfo(JexClientContext* context, const JexString& host, uint16_t port,
                                    const JexString& provisionId);

// Hands a wake-up trigger text to the connection manager; 0, or 2 when it
// could not be processed.
int JexConnectionProcessTriggerData(JexClientContext* context, const char16_t* text);

// The client's supported properties (the minimal ones stored first when
// none are), and setting them from six flags or as the minimal ones.
JexIntArrayMap JexClientGetSupportedProperties(JexClientContext* context);
void JexClientSetSupportedProperties(JexClientContext* context, bool p8, bool p9, bool p10, bool p11, bool p13,
                                     bool p14);
void JexClientSetMinimalSupportedProperties(JexClientContext* context);

// Stores the level as setting 14 and applies it; returns the previous root
// level.
uint32_t JexSetLogLevel(JexClientContext* context, uint32_t level);
