// Value conversions between the engine and the host platform.

#include "JexDwmValueConversions.h"

JexResult qelResultToJexResult(result platformResult) {
  switch (platformResult) {
    case 0: return JEX_S_OK;
    case 0xA000044E: return JEX_E_SOCKET_CALL_ALREADY_PENDING;
    case 0xA0000581: return JEX_E_HOSTNAME_RESOLUTION_FAILED;
    case 0xA0000642: return JEX_E_FILE_ALREADY_EXISTS;
    case 0xA0000643: return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
    case 0xA000076C: return JEX_E_ACCESS_DENIED;
    case 0xA0000775:
    case 0xA000077D:
    case 0xA0000785:
    case 0xA00008FC:
    case 0xA0000B60:
    case 0xA0000C22:
    case 0xA0000C23:
    case 0xA0000C24: return JEX_E_INVALID_PARAMETER;
    case 0xA0000786:
    case 0xA0000964: return JEX_E_SOCKET_ERROR;
    case 0xA0000961: return JEX_E_NET_LINK_ESTABLISHED_ERROR;
    case 0xA00009C4: return JEX_E_ALREADY_EXISTS;
    case 0xA00009C5: return JEX_E_NOT_FOUND;
    case 0xA00009CA: return JEX_E_END_OF_FILE;
    case 0xA0000B5E: return JEX_E_DISK_FULL;
    default: return JEX_E_FAILED;
  }
}

JexString qelStringToJexString(const Qel::Base::String& text) {
  return JexString(text.GetPointer(), static_cast<int32_t>(text.GetLength()));
}

Qel::Base::String jexStringToQelString(const JexString& text) {
  if (!text.c_str()) return Qel::Base::String();
  return Qel::Base::String(std::u16string(text.c_str(), text.getLength()).c_str());
}

JexDateTime qelDateTimeToJexDateTime(const Qel::Base::DateTime& value) {
  return JexDateTime(static_cast<int64_t>(value.GetTicks() - kJexQelEpochDifferenceMillis));
}

namespace {
// month, week (or day of month), day of week (0 = Sunday, -1 fixed date),
// hour, minute.
void ruleFields(const Qel::Locales::TimeRule& rule, int16_t* out) {
  out[0] = static_cast<int16_t>(rule.GetMonth());
  if (rule.IsFixedDate()) {
    out[1] = static_cast<int16_t>(rule.GetDay());
    out[2] = -1;
  } else {
    out[2] = static_cast<int16_t>(rule.GetDayOfWeek() - 1);
    if (!rule.IsDayBased()) out[1] = static_cast<int16_t>(rule.GetWeek() == Qel::Locales::TimeRule::WEEK_LAST ? 5 : rule.GetWeek());
    else if (rule.IsOnOrAfterDay()) out[1] = static_cast<int16_t>((rule.GetDay() - 1) / 7 + 1);
    else out[1] = static_cast<int16_t>(rule.GetDay() / 7);
  }
  out[3] = static_cast<int16_t>(rule.GetHour());
  out[4] = static_cast<int16_t>(rule.GetMinute());
}
}  // namespace

JexTimeZone qelTimeZoneToJexTimeZone(const Qel::Locales::TimeZone& zone) {
  int16_t sb = static_cast<int16_t>(-zone.GetRawOffset());
  int16_t standard[5] = {0, 0, 0, 0, 0}, daylight[5] = {0, 0, 0, 0, 0};
  int16_t db = 0;
  if (zone.IsDstUsed()) {
    db = static_cast<int16_t>(-zone.GetRawOffset() - zone.GetDstSavings());
    ruleFields(*zone.GetDstEndingRule(), standard);
    ruleFields(*zone.GetDstStartingRule(), daylight);
  }
  return JexTimeZone(sb, static_cast<uint16_t>(standard[0]), static_cast<uint16_t>(standard[1]), standard[2], standard[3],
                     standard[4], db, static_cast<uint16_t>(daylight[0]), static_cast<uint16_t>(daylight[1]), daylight[2],
                     daylight[3], daylight[4]);
}
