// Value conversions between the engine and the host platform.

#include "JexDwmValueConversions.h"

#include <memory>

#include "JexMemoryStreams.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Log.h"
#include "Qel/Base/TimeSpan.h"
#include "Qel/Io/File.h"
#include "Qel/Locales/LocaleManager.h"

// Translates results, strings, times, zones and serialised data between engine and platform,
// keeping no state between calls. The buffer conversions pass a failed platform call through
// qelResultToJexResult, while the date and zone conversions log the failure and still return a
// usable value. A zone coming from the platform has its rules flattened by ruleFields; one going
// back has them rebuilt by qelRule and then gets an id from setZoneId. Those two helpers must keep
// the same conventions for weeks and weekdays, or rules change on the way through.
JexResult qelResultToJexResult(result platformResult) {
  switch (platformResult) {
    case 0: return JEX_S_OK;
    case 0xA000044E: return JEX_E_SOCKET_CALL_ALREADY_PENDING;
    // A shared store other processes hold (the address book): try again later.
    case 0xA00005DE: return JEX_E_BUSY;
    case 0xA0000581: return JEX_E_HOSTNAME_RESOLUTION_FAILED;
    case 0xA0000642: return JEX_E_FILE_ALREADY_EXISTS;
    case 0xA0000643: return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
    case 0xA000076C: return JEX_E_ACCESS_DENIED;
    // Several platform codes share one engine code from here on, so the platform's code cannot be
    // worked back from the engine's.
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
    // These give the same answer as the default but are expected, so they skip its log line.
    case 0xA0000B61:
    case 0xA0000CE4: return JEX_E_FAILED;
    default:
      AppLog("qelResultToJexResult() received unexpected result(0x%x)", static_cast<unsigned>(platformResult));
      return JEX_E_FAILED;
  }
}

JexString qelStringToJexString(const Qel::Base::String& text) {
  return JexString(text.GetPointer(), static_cast<int32_t>(text.GetLength()));
}

Qel::Base::String jexStringToQelString(const JexString& text) {
  if (!text.c_str()) return Qel::Base::String();
  // The platform constructor is given no length, so the copy supplies a terminator right after
  // getLength() characters. A zero character inside the text would end it early.
  return Qel::Base::String(std::u16string(text.c_str(), text.getLength()).c_str());
}

JexDateTime qelDateTimeToJexDateTime(const Qel::Base::DateTime& value) {
  // Both sides count milliseconds and only the origin differs: 62135596800000 ticks become 0, and
  // earlier moments become negative.
  return JexDateTime(static_cast<int64_t>(value.GetTicks() - kJexQelEpochDifferenceMillis));
}

Qel::Base::DateTime jexDateTimeToQelDateTime(const JexDateTime& value) {
  Qel::Base::DateTime out;
  if (value.isNull()) return out;
  result r = out.SetValue(Qel::Base::TimeSpan(value.getValue() + kJexQelEpochDifferenceMillis));
  if (r != E_SUCCESS) {
    AppLog("jexDateTimeToQelDateTime().SetValue returns %d)", static_cast<int>(r));
    return Qel::Base::DateTime();
  }
  return out;
}

namespace {
// month, week (or day of month), day of week (0 = Sunday, -1 fixed date),
// hour, minute.
void ruleFields(const Qel::Locales::TimeRule& rule, int16_t* out) {
  out[0] = static_cast<int16_t>(rule.GetMonth());
  // A fixed date has no week, so the week's place carries the day of the month and the -1 weekday
  // tells readers so.
  if (rule.IsFixedDate()) {
    out[1] = static_cast<int16_t>(rule.GetDay());
    out[2] = -1;
  } else {
    // The platform counts weekdays from 1 for Sunday, the engine from 0; qelRule adds the 1 back.
    out[2] = static_cast<int16_t>(rule.GetDayOfWeek() - 1);
    // Day-based rules are turned into a week number: on or after the 8th gives (8 - 1) / 7 + 1 =
    // 2, and on or before the 14th gives 14 / 7 = 2, both the second such weekday of the month.
    if (!rule.IsDayBased()) out[1] = static_cast<int16_t>(rule.GetWeek() == Qel::Locales::TimeRule::WEEK_LAST ? 5 : rule.GetWeek());
    else if (rule.IsOnOrAfterDay()) out[1] = static_cast<int16_t>((rule.GetDay() - 1) / 7 + 1);
    else out[1] = static_cast<int16_t>(rule.GetDay() / 7);
  }
  out[3] = static_cast<int16_t>(rule.GetHour());
  out[4] = static_cast<int16_t>(rule.GetMinute());
}
}  // namespace

JexTimeZone qelTimeZoneToJexTimeZone(const Qel::Locales::TimeZone& zone) {
  // An engine bias has the opposite sign of a platform offset: a raw offset of 60 gives -60, and
  // with a saving of 60 the daylight bias is -120.
  int16_t sb = static_cast<int16_t>(-zone.GetRawOffset());
  int16_t standard[5] = {0, 0, 0, 0, 0}, daylight[5] = {0, 0, 0, 0, 0};
  int16_t db = 0;
  // Without daylight saving both rules stay zero, and jexTimeZoneToQelTimeZone reads month 0 as no
  // rule.
  if (zone.IsDstUsed()) {
    db = static_cast<int16_t>(-zone.GetRawOffset() - zone.GetDstSavings());
    ruleFields(*zone.GetDstEndingRule(), standard);
    ruleFields(*zone.GetDstStartingRule(), daylight);
  }
  return JexTimeZone(sb, static_cast<uint16_t>(standard[0]), static_cast<uint16_t>(standard[1]), standard[2], standard[3],
                     standard[4], db, static_cast<uint16_t>(daylight[0]), static_cast<uint16_t>(daylight[1]), daylight[2],
                     daylight[3], daylight[4]);
}

namespace {
// An engine rule: a fixed date (day of week -1), the last weekday (week 5)
// or the weekday on or after the first day of its week.
Qel::Locales::TimeRule qelRule(uint16_t month, uint16_t week, int16_t dayOfWeek, int16_t hour, int16_t minute) {
  // This test has to come first: in a fixed date week is a day of the month, and the 5th would
  // otherwise be taken for the last week.
  if (dayOfWeek == -1) return Qel::Locales::TimeRule(month, week, hour, minute, Qel::System::WALL_TIME);
  if (week == 5) {
    return Qel::Locales::TimeRule(month, Qel::Locales::TimeRule::WEEK_LAST, dayOfWeek + 1, hour, minute,
                                  Qel::System::WALL_TIME);
  }
  // Week 2 becomes day (2 - 1) * 7 + 1 = 8, and the first such weekday on or after the 8th is the
  // month's second.
  return Qel::Locales::TimeRule(month, (week - 1) * 7 + 1, dayOfWeek + 1, true, hour, minute, Qel::System::WALL_TIME);
}

// The id is an extra: on failure, or with no ids on offer, the zone keeps its offsets, its rules
// and the id it already had.
void setZoneId(Qel::Locales::TimeZone& zone) {
  Qel::Locales::LocaleManager locales;
  result r = locales.Construct();
  if (r != E_SUCCESS) {
    AppLog("jexTimeZoneToQelTimeZone() - LocaleManager::Construct failed (result(0x%x, s))", static_cast<unsigned>(r));
    return;
  }
  std::unique_ptr<Qel::Base::Collection::IList> ids(locales.GetAvailableTimeZonesN(zone.GetRawOffset()));
  if (!ids) {
    // A null list carries no reason, so the last result is read at once, before another platform
    // call can replace it.
    r = GetLastResult();
    AppLog("jexTimeZoneToQelTimeZone() - GetAvailableTimeZonesN failed (result(0x%x, %s)).", static_cast<unsigned>(r),
           GetErrorMessage(r));
    return;
  }
  if (ids->GetCount() > 0) {
    // Ids are looked up by raw offset alone, so zones with different daylight rules can get the
    // same id. It does not identify the region.
    if (const auto* id = dynamic_cast<const Qel::Base::String*>(ids->GetAt(0))) {
      zone.SetId(*id);
      AppLog("jexTimeZoneToQelTimeZone - SetId %s", id->ToUtf8().c_str());
    }
  }
  // The id points into this list, so its last use must come before this call.
  ids->RemoveAll(true);
}
}  // namespace

Qel::Locales::TimeZone jexTimeZoneToQelTimeZone(const JexTimeZone& zone) {
  int16_t sb = 0, ssdow = 0, ssh = 0, ssmin = 0, db = 0, dsdow = 0, dsh = 0, dsmin = 0;
  uint16_t ssmo = 0, ssd = 0, dsmo = 0, dsd = 0;
  zone.getTimeZoneInformation(&sb, &ssmo, &ssd, &ssdow, &ssh, &ssmin, &db, &dsmo, &dsd, &dsdow, &dsh, &dsmin);
  AppLog("jexTimeZoneToQelTimeZone - standardBias = %d, daylightBias = %d", sb, db);
  Qel::Locales::TimeZone out(-sb, Qel::Base::String());
  // Biases of -60 and -120 give a saving of -60 - (-120) = 60.
  out.SetDstSavings(sb - db);
  if (ssmo != 0) out.SetDstEndingRule(qelRule(ssmo, ssd, ssdow, ssh, ssmin));
  if (dsmo != 0) out.SetDstStartingRule(qelRule(dsmo, dsd, dsdow, dsh, dsmin));
  setZoneId(out);
  return out;
}

JexResult jexObjectToByteBuffer(const JexObject& object, Qel::Base::ByteBuffer& buffer) {
  // The object is serialised to memory first because the buffer's size must be known when it is
  // constructed.
  JexDynamicBufferOutputStream out;
  JexResult r = object.serializeAll(&out);
  if (JexFailed(r)) return r;
  result q = buffer.Construct(static_cast<int>(out.getCount()));
  if (q == E_SUCCESS && out.getCount() > 0) q = buffer.SetArray(out.getBuffer(), 0, static_cast<int>(out.getCount()));
  if (q != E_SUCCESS) return qelResultToJexResult(q);
  buffer.Rewind();
  return JEX_S_OK;
}

JexResult byteBufferToJexObject(Qel::Base::ByteBuffer& buffer, JexObject& object) {
  JexMemoryBufferInputStream in(buffer.GetPointer(), static_cast<uint32_t>(buffer.GetCapacity()));
  JexResult r = JEX_S_OK;
  // The object is replaced before the result is known, so on failure its earlier value is gone and
  // the caller must check the result before using it.
  object = JexObject::createFromStream(&in, &r);
  return r;
}

JexResult qelByteBufferToJexBlob(const Qel::Base::ByteBuffer& buffer, JexBlob& blob) {
  // Position and limit play no part, so a buffer only partly filled would hand over its unused
  // bytes too.
  blob = JexBlob(buffer.GetPointer(), static_cast<uint32_t>(buffer.GetCapacity()));
  return JEX_S_OK;
}

JexResult jexBlobToQelByteBuffer(const JexBlob& blob, Qel::Base::ByteBuffer& buffer) {
  // A null blob and an empty one both give a buffer of size 0, so the difference is lost on the
  // way back.
  uint32_t size = blob.isNull() ? 0 : blob.getSize();
  result q = buffer.Construct(static_cast<int>(size));
  if (q == E_SUCCESS && size > 0) q = buffer.SetArray(blob.getData(), 0, static_cast<int>(size));
  if (q != E_SUCCESS) return qelResultToJexResult(q);
  buffer.Rewind();
  return JEX_S_OK;
}

JexString getRootMsgDirectory() {
  // The mail folder is only the sign of which storage to use; the returned folder beside it is
  // neither checked nor created here. This test comes first, so mass storage wins when both
  // folders exist.
  if (Qel::Io::File::IsFileExist(Qel::Base::String("/User/Mass/Msg/Email"))) return JexString(u"/User/Mass/Msg/Jex");
  if (Qel::Io::File::IsFileExist(Qel::Base::String("/User/Msg"))) return JexString(u"/User/Msg/Jex");
  return JexString(u"/Home");
}
