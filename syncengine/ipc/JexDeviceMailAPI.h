#pragma once
// The mail functions of the engine's device API that the calendar and the
// port call: a mail service's special folders and adding a message to one
// of its folders. Main thread only.

#include "JexClientService.h"
#include "JexMail.h"
#include "JexResult.h"

class JexSyncFolderIdentifier;
class JexSyncItemIdentifier;

// A new identifier of the mail service's special folder (by the numbers of
// JexCommonClientMailSyncDatabase.h), released by the
// caller; null when the service keeps no items or the lookup fails.
JexSyncFolderIdentifier* JexMailGetSpecialFolderIdentifier(JexClientService* mailService, long number);
// Adds the mail to the folder of the mail service (in the outbox this queues
// it for sending); newId, when given, receives the new item's identifier.
JexResult JexMailCreateMessage(JexClientService* mailService, JexSyncFolderIdentifier* folder, const JexMail& mail,
                               JexSyncItemIdentifier** newId);
