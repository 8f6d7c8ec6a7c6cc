// Defaults shared by every value's data block.

#include "JexObjectData.h"

#include "JexOutputStream.h"
#include "JexString.h"

bool JexObjectData::isCompatibleType(JexObjectType t) const { return getType() == t; }

bool JexObjectData::equals(const JexObjectData* other) const { return compare(other) == 0; }

JexResult JexObjectData::serializeType(JexOutputStream* out) const { return out->writeByte(getSerialType()); }

JexResult JexObjectData::serializeAll(JexOutputStream* out) const {
  JexResult r = serializeType(out);
  if (JexFailed(r)) return r;
  return serializeData(out);
}

JexResult JexObjectData::appendToString(JexString& text) const { return appendDataToString(text); }
