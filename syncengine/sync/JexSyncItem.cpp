#include "JexSyncItem.h"

JexSyncItem::JexSyncItem(int32_t parentFolderId, int32_t id, uint16_t localCount, uint16_t remoteCount,
                         uint16_t dataType) {
  setParentFolderId(parentFolderId);
  setId(id);
  setDataType(dataType);
  setLocalChangeCount(localCount);
  setRemoteChangeCount(remoteCount);
}
