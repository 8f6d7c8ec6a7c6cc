#pragma once
// The device API over the engine's own settings: the log level and the log
// file limit, the device policy (password protection and rules, log
// transfer, barred senders), the idle and activity notices and the
// application's suspend and resume. Policy setters store with the forced
// mark clear and the default mark as given; a value with the default mark
// never replaces one stored without it. Each call takes the context's
// global lock (a no-op here).

#include <cstdint>

#include "JexObjectList.h"
#include "JexResult.h"

class JexClientContext;

void* JexGetUserData(JexClientContext* context);
// Repeats the resume steps: the accounts, the network settings, the device
// observers, the platform's resume. Always 0.
JexResult JexOnAppResume(JexClientContext* context);
JexResult JexOnAppSuspend(JexClientContext* context);

// The stored level (the root logger's when none is stored), with its
// forced and default marks where the pointers are given.
unsigned long JexGetLogLevel(JexClientContext* context, bool* flag0001, bool* defaultMark);
// Applies a stored level to the root logger; the root logger's level after.
unsigned long JexLoadLogLevel(JexClientContext* context);
// The size limit of the root logger's file appender ("FileAppender", else
// the zipping daily one); nothing, and -1 when read, without either.
void JexSetLogLimit(JexClientContext* context, long bytes);
long JexGetLogLimit(JexClientContext* context);

void JexClientSetPasswordProtection(JexClientContext* context, bool enabled, bool defaultMark);
void JexClientSetPasswordType(JexClientContext* context, short type, bool defaultMark);
void JexClientSetPasswordMinLength(JexClientContext* context, short length, bool defaultMark);
void JexClientSetPasswordLockDelay(JexClientContext* context, short delay, bool defaultMark);
void JexSetAllowLogTransfer(JexClientContext* context, bool allow, bool defaultMark);
void JexSetBarSenderList(JexClientContext* context, JexObjectList& senders, bool defaultMark);
// 0, or 0xC0010005 with the value untouched when none is stored.
JexResult JexClientGetPasswordProtection(JexClientContext* context, bool& enabled, bool& flag0001, bool& defaultMark);
JexResult JexClientGetPasswordType(JexClientContext* context, short& type, bool& flag0001, bool& defaultMark);
JexResult JexClientGetPasswordMinLength(JexClientContext* context, short& length, bool& flag0001, bool& defaultMark);
JexResult JexClientGetPasswordLockDelay(JexClientContext* context, short& delay, bool& flag0001, bool& defaultMark);
// API status: 0, or 2 when none is stored.
int JexGetAllowLogTransfer(JexClientContext* context, bool& allow, bool& flag0001, bool& defaultMark);
// A deep copy of the stored list.
int JexGetBarSenderList(JexClientContext* context, JexObjectList& senders, bool& flag0001, bool& defaultMark);

void JexClientSetInactiveLowPrioritySyncOperation(JexClientContext* context, unsigned long seconds);
// Every service sends its pending data now.
void JexDeviceIsIdle(JexClientContext* context, long);
void JexDeviceActivityDetected(JexClientContext* context, long);
