#pragma once
// The engine's device API for resources: the question for one resource
// (task 800 of a resource service) and the connect-only task (801), each
// answered later through the task's completion.

#include <cstdint>

#include "JexObjectList.h"
#include "JexString.h"

class JexClientService;

// service: a resource service, never null. The task id (1 or 2: not
// queued).
uint32_t JexResourceGetInfo(JexClientService* service, const JexString& name, const JexString& variant,
                            const JexString& locale, const JexObjectList& keys);
uint32_t JexResourceGetData(JexClientService* service);
