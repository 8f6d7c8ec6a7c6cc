#include "JexAppointmentMerger.h"

#include "JexAppointment.h"
#include "JexSyncItemIdentifier.h"

JexSyncItem JexAppointmentMerger::doMerge(const JexSyncItem& older, const JexSyncItem& newer) {
  if (newer.isNull() || newer.getItemData().isNull()) return older;
  // Without a pending change there is nothing to fold into: the newer stands.
  if (older.isNull()) return newer;
  JexSyncItem merged(newer.getParentFolderId(), newer.getId(), newer.getLocalChangeCount(),
                     newer.getRemoteChangeCount(), newer.getDataType());
  merged.setUpdateType(older.getUpdateType());
  JexSyncItemData olderData = older.getItemData();
  JexSyncItemData data;
  if (newer.getDataType() == JEX_SYNC_DATA_TYPE_FOLDER) {
    if (olderData.isNull()) {
      data = JexFolder(newer.getItemData());
    } else {
      JexFolder folder(olderData.deepClone());
      folder.applyUpdates(JexFolder(newer.getItemData()));
      data = folder;
    }
  } else if (olderData.isNull()) {
    data = JexAppointment(newer.getItemData());
  } else {
    JexAppointment appointment(olderData.deepClone());
    appointment.applyUpdates(JexAppointment(newer.getItemData()));
    data = appointment;
  }
  merged.setItemData(data);
  return merged;
}
