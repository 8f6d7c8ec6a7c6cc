// Time zones with yearly daylight-saving rules.

#include "JexTimeZone.h"

#include <cstring>
#include <new>

#include "JexCollectionUtils.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexPortStrings.h"
#include "JexString.h"
#include "JexTimeZoneTable.h"
#include "JexWriter.h"

namespace {
// Indexes into m_fields. SSMO and DSMO each begin a run of five fields, so m_fields + DSMO can be
// passed on as a rule array; the order is also that of the stream.
enum Field { SB, SSMO, SSD, SSDOW, SSH, SSMIN, DB, DSMO, DSD, DSDOW, DSH, DSMIN };

bool isUnsignedField(int i) { return i == SSMO || i == SSD || i == DSMO || i == DSD; }

// Widened before multiplying: two 16-bit biases can differ by 65535 minutes, and 3,932,100,000 ms
// does not fit in 32 bits.
JexDateTime shifted(const JexDateTime& t, int32_t minutes) { return JexDateTime(t.getValue() + static_cast<int64_t>(minutes) * 60000); }

// The bias is what is added to local time to reach UTC, so the printed sign is the opposite: 300
// gives "-5:00", -330 gives "+5:30".
void appendBias(JexString& text, int32_t bias) {
  int32_t magnitude = bias < 0 ? -bias : bias;
  text.formatAppend(u"%c%d:%02d", bias <= 0 ? '+' : '-', magnitude / 60, magnitude % 60);
}

void appendRule(JexString& text, const int16_t* rule) {
  static const char* kOrdinals[] = {"1st", "2nd", "3rd", "4th", "last"};
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // rule: month, week-or-day, day of week, hour, minute
  uint16_t month = static_cast<uint16_t>(rule[0]);
  uint16_t week = static_cast<uint16_t>(rule[1]);
  const char* monthName = (month >= 1 && month <= 12) ? kMonths[month - 1] : "";
  // A weekday of 0 to 6 with a week of 1 to 5 is a relative rule: {10, 5, 0, 2, 0} prints "last
  // Sun of Oct 2:00". Otherwise the second field is a day of the month: {10, 25, -1, 2, 0} prints
  // "Oct 25 2:00".
  if (rule[2] >= 0 && rule[2] <= 6 && week >= 1 && week <= 5)
    text.formatAppend(u"%hs %hs of %hs %d:%02d", kOrdinals[week - 1], kDays[rule[2]], monthName, rule[3], rule[4]);
  else
    text.formatAppend(u"%hs %d %d:%02d", monthName, week, rule[3], rule[4]);
}
}  // namespace

JexTimeZoneData::JexTimeZoneData() { memset(m_fields, 0, sizeof(m_fields)); }

JexTimeZoneData::JexTimeZoneData(const int16_t fields[12]) { memcpy(m_fields, fields, sizeof(m_fields)); }

JexObjectData* JexTimeZoneData::clone() const { return new (std::nothrow) JexTimeZoneData(m_fields); }

// Hashes the fields low byte first, so the value does not depend on the machine's byte order.
uint32_t JexTimeZoneData::getHash() const {
  uint8_t bytes[24];
  for (int i = 0; i < 12; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(m_fields[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(m_fields[i]) >> 8) & 0xFF);
  }
  return JexsuperFastHash(bytes, 24);
}

// Zero only when all twelve fields are equal. The cast is unchecked, so other must be time zone
// data.
int32_t JexTimeZoneData::compare(const JexObjectData* other) const {
  const JexTimeZoneData* o = static_cast<const JexTimeZoneData*>(other);
  if (m_fields[DB] != o->m_fields[DB]) return m_fields[DB] - o->m_fields[DB];
  return memcmp(m_fields, o->m_fields, sizeof(m_fields)) == 0 ? 0 : 1;
}

JexResult JexTimeZoneData::serializeData(JexOutputStream* out) const {
  JexResult r = JEX_S_OK;
  for (int i = 0; i < 12 && !JexFailed(r); ++i)
    r = isUnsignedField(i) ? out->writeShort(static_cast<uint16_t>(m_fields[i])) : out->writeShort(m_fields[i]);
  return r;
}

JexResult JexTimeZoneData::appendDataToString(JexString& text) const {
  uint16_t ssmo = static_cast<uint16_t>(m_fields[SSMO]), dsmo = static_cast<uint16_t>(m_fields[DSMO]);
  text.append(u"UTC ");
  appendBias(text, m_fields[SB]);
  // Without two valid months there is no daylight part, and the text ends after the standard
  // offset.
  if (ssmo >= 1 && ssmo <= 12 && dsmo >= 1 && dsmo <= 12) {
    text.append(u" / ");
    appendBias(text, m_fields[DB]);
    text.append(u" (from ");
    appendRule(text, m_fields + DSMO);
    text.append(u" to ");
    appendRule(text, m_fields + SSMO);
    text.append(u")");
  }
  return JEX_S_OK;
}

void JexTimeZoneData::dump(JexWriter& writer) const {
  writer.openElement(u"time_zone", nullptr, true);
  JexString text;
  appendDataToString(text);
  writer.writeString(text);
  writer.closeElement(false);
}

// Negative before the rule's moment in t's own year, zero at it, positive after. t must lie in the
// rule's month, because the weekday arithmetic starts from t's date.
int32_t JexTimeZoneData::compareWithTransition(const JexDateTime& t, bool standardRule) const {
  const int16_t* rule = m_fields + (standardRule ? SSMO : DSMO);
  int32_t year, month, day, dayOfWeek;
  t.getDateComponents(&year, &month, &day, nullptr, nullptr, nullptr, nullptr, &dayOfWeek);
  int32_t ruleMonth = static_cast<uint16_t>(rule[0]);
  int32_t week = static_cast<uint16_t>(rule[1]);
  int32_t weekday = rule[2];
  int32_t target;
  if (weekday == -1) {
    target = week;
  } else {
    // Date of the month's first such weekday, counted back from t. If t is Wednesday the 15th and
    // the rule wants Sunday: (0 + 6 + 15 - 3) % 7 = 4, so the first Sunday is the 5th.
    int32_t first = 1 + ((weekday + 6 + day - dayOfWeek) % 7 + 7) % 7;
    target = first + 7 * (week - 1);
    // Week 5 means the last one: from the 5th it gives 33, past the month's end, so 26. One step
    // back is enough, as the largest target for week 5 is 35.
    if (target > JexDateTimeData::daysInMonth(ruleMonth, year)) target -= 7;
  }
  JexDateTime moment(year, ruleMonth, target, rule[3], rule[4], 0, 0);
  return t.compare(moment);
}

// Takes local wall-clock time. A zero standard month or equal months mean no daylight saving. The
// start moment is included, the end moment is not; months between are decided without looking at
// the day. When daylight time starts later in the year than it ends, as from October to April, the
// period wraps over the new year.
bool JexTimeZoneData::isInDaylightSaving(const JexDateTime& local) const {
  int32_t ssmo = static_cast<uint16_t>(m_fields[SSMO]), dsmo = static_cast<uint16_t>(m_fields[DSMO]);
  if (ssmo == 0 || dsmo == ssmo) return false;
  int32_t m = local.getMonth();
  if (m == dsmo) return compareWithTransition(local, false) >= 0;
  if (m == ssmo) return compareWithTransition(local, true) < 0;
  if (dsmo < ssmo) return m > dsmo && m < ssmo;
  return m > dsmo || m < ssmo;
}

JexDateTime JexTimeZoneData::convertToUTC(const JexDateTime& local) const {
  // The probe is the same reading moved by the bias difference, which exposes the skipped hour.
  // With biases 300 and 240 and a start at 2:00, 2:30 counts as daylight but its probe 1:30 does
  // not, so the standard bias applies and UTC is 7:30.
  JexDateTime probe = shifted(local, m_fields[DB] - m_fields[SB]);
  bool daylight = isInDaylightSaving(local) && isInDaylightSaving(probe);
  return shifted(local, daylight ? m_fields[DB] : m_fields[SB]);
}

JexDateTime JexTimeZoneData::convertFromUTC(const JexDateTime& utc) const {
  JexDateTime standard = shifted(utc, -m_fields[SB]);
  JexDateTime daylight = shifted(utc, -m_fields[DB]);
  // Both readings must be in daylight time. With biases 300 and 240 and an end at 2:00, 5:30 UTC
  // reads 1:30 and 0:30, so daylight 1:30 is returned; 6:30 UTC reads 2:30 and 1:30, so standard
  // 1:30 is.
  return (isInDaylightSaving(daylight) && isInDaylightSaving(standard)) ? daylight : standard;
}

// Returns null on a failed read or allocation, with the reason in result, which may be null.
JexTimeZoneData* JexTimeZoneData::createFromDataStream(JexInputStream* in, JexResult* result) {
  JexResult dummy;
  if (!result) result = &dummy;
  int16_t fields[12];
  for (int i = 0; i < 12; ++i) {
    *result = in->readShort(&fields[i]);
    if (JexFailed(*result)) return nullptr;
  }
  JexTimeZoneData* data = new (std::nothrow) JexTimeZoneData(fields);
  if (!data) *result = JEX_E_OUT_OF_MEMORY;
  return data;
}

// An index outside the table still gets data: zero biases and month 0 make it act as UTC without
// daylight saving.
JexTimeZone::JexTimeZone(int32_t index)
    : JexObject(index >= 0 && index < kJexTimeZoneCount ? new (std::nothrow) JexTimeZoneData(kJexTimeZoneTable[index].fields)
                                                        : new (std::nothrow) JexTimeZoneData()) {}

JexTimeZone::JexTimeZone(int16_t sb, uint16_t ssmo, uint16_t ssd, int16_t ssdow, int16_t ssh, int16_t ssmin, int16_t db,
                         uint16_t dsmo, uint16_t dsd, int16_t dsdow, int16_t dsh, int16_t dsmin) {
  const int16_t fields[12] = {sb,  static_cast<int16_t>(ssmo), static_cast<int16_t>(ssd), ssdow, ssh, ssmin,
                              db,  static_cast<int16_t>(dsmo), static_cast<int16_t>(dsd), dsdow, dsh, dsmin};
  m_data = new (std::nothrow) JexTimeZoneData(fields);
}

JexTimeZone& JexTimeZone::operator=(const JexTimeZone& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexObject& JexTimeZone::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

// Any output pointer may be null and is then skipped. The handle must hold data.
void JexTimeZone::getTimeZoneInformation(int16_t* sb, uint16_t* ssmo, uint16_t* ssd, int16_t* ssdow, int16_t* ssh,
                                         int16_t* ssmin, int16_t* db, uint16_t* dsmo, uint16_t* dsd, int16_t* dsdow,
                                         int16_t* dsh, int16_t* dsmin) const {
  const int16_t* f = data()->m_fields;
  if (sb) *sb = f[SB];
  if (ssmo) *ssmo = static_cast<uint16_t>(f[SSMO]);
  if (ssd) *ssd = static_cast<uint16_t>(f[SSD]);
  if (ssdow) *ssdow = f[SSDOW];
  if (ssh) *ssh = f[SSH];
  if (ssmin) *ssmin = f[SSMIN];
  if (db) *db = f[DB];
  if (dsmo) *dsmo = static_cast<uint16_t>(f[DSMO]);
  if (dsd) *dsd = static_cast<uint16_t>(f[DSD]);
  if (dsdow) *dsdow = f[DSDOW];
  if (dsh) *dsh = f[DSH];
  if (dsmin) *dsmin = f[DSMIN];
}

JexDateTime JexTimeZone::convertUTCToCurrentTimeZone(const JexDateTime& utc) { return getCurrentTimeZone().convertFromUTC(utc); }

JexDateTime JexTimeZone::convertCurrentTimeZoneToUTC(const JexDateTime& local) { return getCurrentTimeZone().convertToUTC(local); }

// The first matching row wins. A miss gives the null zone, which holds no data, unlike the
// all-zero zone of a bad index.
JexTimeZone JexTimeZone::getTimeZoneByName(const char* name) {
  if (!name) return JexTimeZone();
  for (int32_t i = 0; i < kJexTimeZoneCount; ++i)
    if (dwm_stricmp(kJexTimeZoneTable[i].name, name) == 0) return JexTimeZone(i);
  return JexTimeZone();
}

const char* JexTimeZone::getTimeZoneName(int32_t index) {
  return (index >= 0 && index < kJexTimeZoneCount) ? kJexTimeZoneTable[index].name : nullptr;
}

// After a failure the handle wraps a null pointer.
JexTimeZone JexTimeZone::createFromDataStream(JexInputStream* in, JexResult* result) {
  return JexTimeZone(JexTimeZoneData::createFromDataStream(in, result));
}
