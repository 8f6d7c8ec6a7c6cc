#pragma once
// The device API over the client's state: its application status and
// pause, upgrades, operator billing and the table of named time zones.
// Each call takes the context's global lock (a no-op here) unless noted.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexResult.h"
#include "JexString.h"

class JexClientContext;

uint8_t JexGetClientAppStatus(JexClientContext* context);
JexString JexGetClientAppStatusString(JexClientContext* context);
bool JexIsClientPaused(JexClientContext* context);
// Paused for a lasting reason: any but 0 and 2.
bool JexIsClientPermanentlyPaused(JexClientContext* context);
uint8_t JexGetClientPauseReason(JexClientContext* context);

// The upgrade check (task 26) and the install (task 27), each answering
// the id of one still pending instead of a new one.
uint32_t JexCheckForUpgrades(JexClientContext* context, bool forced);
uint32_t JexInstallDownloadedUpgrade(JexClientContext* context);
// Through the platform's upgrade handler; 0xC0010004 without one.
JexResult JexDownloadUpgrade(JexClientContext* context);
JexResult JexCancelDownloadUpgrade(JexClientContext* context);
// Takes no lock.
void JexSetUpgradeCheckInterval(JexClientContext* context, unsigned long minutes);
// Task 525 with {1: number, 2: value, 3: text}; the id of one still
// pending instead of a new one; 2 when none could be queued.
uint32_t JexProcessBilling(JexClientContext* context, unsigned long number, short value, const JexString& text);

// Pings the relay's directory service (task 29, a new one at every call);
// reconnect: a failed ping makes the link again. The task id, or 2.
uint32_t JexPingRelay(JexClientContext* context, bool reconnect);

JexIntArrayMap JexGetTimeZoneMap(JexClientContext* context);

// The MSISDN validation's parameters (then its periodic check), a
// validation now (task 310), and the platform's word that none is needed.
void JexSetMSISDNValidationParameters(JexClientContext* context, bool blocksUsage, bool atStartup, uint8_t method,
                                      int periodicHours, int timeoutMinutes, const JexString& phoneNumber,
                                      const JexString& url, const JexString& keyword);
void JexSendMSISDNValidation(JexClientContext* context);
void JexNotifyMSISDNValidationNotNeeded(JexClientContext* context);
// The fetch of the instance brand settings (task 35); 3 while one runs.
uint32_t JexGetInstanceBrandSettings(JexClientContext* context);
