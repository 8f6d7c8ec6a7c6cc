/*
 * Writes service states, settings, setting values and limits to a stream and reads them back, and
 * gives texts, an order and a hash for them. Each reader takes the fields in the order its writer
 * puts them, so the two must change together. Values and limits handle the setting's address
 * first, through the base class. The first failure ends the work and is returned; fields already
 * read keep their new contents.
 */
#include "JexSettingValues.h"

#include "JexConfidential.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"

JexResult JexServiceState::serialize(JexOutputStream* out) const {
  JexResult r = out->writeShort(service);
  return JexFailed(r) ? r : out->writeByte(state);
}

JexResult JexServiceState::deserialize(JexInputStream* in) {
  JexResult r = in->readShort(&service);
  return JexFailed(r) ? r : in->readByte(&state);
}

// The state is read from the stream as a plain byte with no range check, so a number outside the
// enum, such as 7, can arrive here and takes the default text.
JexString JexServiceState::toString() const {
  switch (state) {
    case JEX_SERVICE_DISABLED: return JexString(u"Disabled. The service is disabled or requested to be disabled.");
    case JEX_SERVICE_ENABLED: return JexString(u"Enabled. The service is enabled or requested to be enabled.");
    case JEX_SERVICE_SEMI_ENABLED:
      return JexString(u"Semi-enabled. The service is enabled but not sending data because the peer is in error state.");
    case JEX_SERVICE_ERROR: return JexString(u"Error. The service is currently in error state.");
    case JEX_SERVICE_PAUSED: return JexString(u"Paused. The service is paused or requested to be paused.");
    case JEX_SERVICE_INVALID: return JexString(u"Invalid. Service not available on system.");
    default: return JexString(u"Service state is unknown.");
  }
}

JexResult JexSetting::serialize(JexOutputStream* out) const {
  JexResult r = out->writeShort(service);
  if (!JexFailed(r)) r = out->writeInt(context);
  if (!JexFailed(r)) r = out->writeInt(property);
  return r;
}

JexResult JexSetting::deserialize(JexInputStream* in) {
  JexResult r = in->readShort(&service);
  if (!JexFailed(r)) r = in->readInt(&context);
  if (!JexFailed(r)) r = in->readInt(&property);
  return r;
}

// Both pointers must have been made from JexSetting pointers, because the cast back from void
// adjusts nothing. Two nulls are equal.
int32_t JexSetting::compareFunction(const void* a, const void* b) {
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  const auto* x = static_cast<const JexSetting*>(a);
  const auto* y = static_cast<const JexSetting*>(b);
  // Compared rather than subtracted: the fields are unsigned, and 0 minus 0xFFFFFFFF would wrap to
  // 1 and turn the order round.
  if (x->service != y->service) return x->service < y->service ? -1 : 1;
  if (x->context != y->context) return x->context < y->context ? -1 : 1;
  if (x->property != y->property) return x->property < y->property ? -1 : 1;
  return 0;
}

uint32_t JexSetting::hashCodeFunction(const void* setting) {
  const auto* s = static_cast<const JexSetting*>(setting);
  // Equal settings hash alike, as compareFunction needs both fields equal too. The service is left
  // out, so settings that differ only in it collide; context 5 with property 3 gives 6.
  return s ? s->property ^ s->context : 0;
}

JexResult JexSettingValue::serialize(JexOutputStream* out) const {
  JexResult r = JexSetting::serialize(out);
  if (!JexFailed(r)) r = value.serializeAll(out);
  if (!JexFailed(r)) r = out->writeShort(flags);
  return r;
}

JexResult JexSettingValue::deserialize(JexInputStream* in) {
  JexResult r = JexSetting::deserialize(in);
  // The object comes back as the return value and the outcome through r, so value is replaced even
  // when the read fails; flags then stays as it was.
  if (!JexFailed(r)) value = JexObject::createFromStream(in, &r);
  if (!JexFailed(r)) r = in->readShort(&flags);
  return r;
}

JexString JexSettingValue::getValueString() const {
  // Tested before the value is looked at, so that not even a null shows for a confidential
  // setting.
  if (flags & JEX_SETTING_CONFIDENTIAL) return JexString(u"<confidential>");
  if (value.isNull()) return JexString(u"null");
  switch (value.getType()) {
    case JEX_TYPE_BOOLEAN: case JEX_TYPE_SHORT: case JEX_TYPE_INT: case JEX_TYPE_LONG: case JEX_TYPE_DATE_TIME:
    case JEX_TYPE_TIME_ZONE:
      return value.toString();
    default:
      // A type not listed above lands here, so a new one is masked until it is added to the list.
      return JexgetConfidentialSettingsString(value.toString());
  }
}

JexResult JexSettingLimits::serialize(JexOutputStream* out) const {
  JexResult r = JexSetting::serialize(out);
  if (!JexFailed(r)) r = lowLimit.serializeAll(out);
  if (!JexFailed(r)) r = highLimit.serializeAll(out);
  return r;
}

JexResult JexSettingLimits::deserialize(JexInputStream* in) {
  JexResult r = JexSetting::deserialize(in);
  if (!JexFailed(r)) lowLimit = JexObject::createFromStream(in, &r);
  // When this read fails, lowLimit is already the new one.
  if (!JexFailed(r)) highLimit = JexObject::createFromStream(in, &r);
  return r;
}
