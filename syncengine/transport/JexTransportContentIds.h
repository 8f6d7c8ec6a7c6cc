#pragma once
// Names of the relay protocol's content and command ids, for the log and for
// the service description local applications see: a name, and a phrase for
// use inside a sentence.

#include "JexString.h"

JexString contentIdToString(uint16_t contentId);
JexString contentIdToString2(uint16_t contentId);
JexString commandIdToString(uint32_t commandId, uint16_t contentId);
JexString commandIdToString2(uint32_t commandId, uint16_t contentId);
