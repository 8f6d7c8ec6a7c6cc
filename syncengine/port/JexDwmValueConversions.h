#pragma once
// Conversions between the engine's values and the host platform's: result
// codes, strings and date-times. Pure functions; the engine's thread.

#include "JexDateTime.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTimeZone.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/TimeZone.h"

// Milliseconds from 0001-01-01 (the platform's origin) to 1970-01-01.
constexpr int64_t kJexQelEpochDifferenceMillis = 62135596800000LL;

JexResult qelResultToJexResult(result platformResult);
JexString qelStringToJexString(const Qel::Base::String& text);
// A null engine string gives the empty string.
Qel::Base::String jexStringToQelString(const JexString& text);
JexDateTime qelDateTimeToJexDateTime(const Qel::Base::DateTime& value);
// The twelve rule fields of a platform zone: biases from the raw offset and
// the daylight saving, the standard rule from the platform's ending rule and
// the daylight rule from its starting rule.
JexTimeZone qelTimeZoneToJexTimeZone(const Qel::Locales::TimeZone& zone);
