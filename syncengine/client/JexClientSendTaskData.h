#pragma once
// The data of the send tasks of a sync service: force (key 0), send
// immediately (key 1) and resend after a partial success (key 2), each a
// JexBoolean; a missing key reads as false.

#include "JexIntArrayMap.h"
#include "JexNumbers.h"

class JexClientSendTaskData : public JexIntArrayMap {
 public:
  JexClientSendTaskData(bool force, bool sendImmediately, bool resend) : JexIntArrayMap(3) {
    put(0, JexBoolean(force));
    put(1, JexBoolean(sendImmediately));
    put(2, JexBoolean(resend));
  }
  // A view of a task's data (null or another type reads all false).
  explicit JexClientSendTaskData(const JexObject& data)
      : JexIntArrayMap(data.getType() == JEX_TYPE_INT_MAP ? data : JexObject()) {}

  bool isForce() const { return flag(0); }
  bool isSendImmediately() const { return flag(1); }
  bool isResend() const { return flag(2); }

 private:
  bool flag(int32_t key) const {
    if (isNull()) return false;
    const JexObject value = get(key);
    return value.getType() == JEX_TYPE_BOOLEAN && JexBoolean(value).getValue();
  }
};
