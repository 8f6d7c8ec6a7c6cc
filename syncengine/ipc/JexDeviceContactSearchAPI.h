#pragma once
// The engine's device API for server directory searches: queuing a search
// (task 800) or a contact-details fetch (task 801) on an account's
// contact-search service, each answered later through the task's
// completion, and appending typed values to contact value lists.

#include <cstdint>

#include "JexContact.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

class JexClientService;
class JexContactFieldMapItem;

// The search's task id (2: not queued). An empty fields map is filled, in
// the caller's own map, with the formatted name, phone numbers and e-mail
// addresses. On a restricted connection that is down a manual connection
// is asked for, so that the search can go out.
uint32_t JexContactSearchFindContact(JexClientService* service, const JexString& query, const JexContact& criteria,
                                     const JexIntArrayMap& fields);
// ids: the server's contact ids (blobs). The task id (2: not queued).
uint32_t JexContactSearchGetDetails(JexClientService* service, const JexObjectList& ids);

// Appends the value with its vCard type parameter (type2 only with type1).
void addValueToContactListParam(JexContactValueList& list, const JexObject& value, const char16_t* type1,
                                const char16_t* type2);
void addValueToContactList(JexContactValueList& list, const JexObject& value);
// The type parameter the item remembers for the field, if any.
void addValueToContactList2(JexContactValueList& list, const JexObject& value, const JexContactFieldMapItem* item,
                            uint32_t field);
