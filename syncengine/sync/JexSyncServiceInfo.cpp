/*
 * Picks a call's type: with integration off, request (2) becomes data (1).
 */
#include "JexSyncServiceInfo.h"

#include "JexSyncPackage.h"

JexSyncCallType JexSyncServiceInfo::getEnabledCallType(JexSyncCallType callType) {
  return transportRpcIntegrationEnabled() ? callType : JEX_SYNC_CALL_DATA;
}
