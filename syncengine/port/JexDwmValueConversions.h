#pragma once
// Conversions between the engine's values and the host platform's: result
// codes, strings, date-times, time zones, serialised objects and blobs, and
// the folder of the engine's message files. Stateless; the engine's thread.

#include "JexBlob.h"
#include "JexDateTime.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTimeZone.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/TimeZone.h"

// Milliseconds from 0001-01-01 (the platform's origin) to 1970-01-01.
constexpr int64_t kJexQelEpochDifferenceMillis = 62135596800000LL;

// A platform result without an engine counterpart is "Failed", and is
// logged unless it is the would-block result.
JexResult qelResultToJexResult(result platformResult);
JexString qelStringToJexString(const Qel::Base::String& text);
// A null engine string gives the empty string.
Qel::Base::String jexStringToQelString(const JexString& text);
JexDateTime qelDateTimeToJexDateTime(const Qel::Base::DateTime& value);
// A null date-time, or one the platform cannot hold, gives the platform's
// default date-time.
Qel::Base::DateTime jexDateTimeToQelDateTime(const JexDateTime& value);
// The twelve rule fields of a platform zone: biases from the raw offset and
// the daylight saving, the standard rule from the platform's ending rule and
// the daylight rule from its starting rule.
JexTimeZone qelTimeZoneToJexTimeZone(const Qel::Locales::TimeZone& zone);
// The offsets and rules of an engine zone, with the first platform zone id of
// that raw offset (none when the platform has none to offer).
Qel::Locales::TimeZone jexTimeZoneToQelTimeZone(const JexTimeZone& zone);

// The object's serialised form, exactly sized and rewound.
JexResult jexObjectToByteBuffer(const JexObject& object, Qel::Base::ByteBuffer& buffer);
// Reads the buffer over its full capacity; returns the reader's result.
JexResult byteBufferToJexObject(Qel::Base::ByteBuffer& buffer, JexObject& object);
// A copy of the buffer's bytes over its full capacity; returns 0.
JexResult qelByteBufferToJexBlob(const Qel::Base::ByteBuffer& buffer, JexBlob& blob);
JexResult jexBlobToQelByteBuffer(const JexBlob& blob, Qel::Base::ByteBuffer& buffer);

// "/User/Mass/Msg/Jex" when the device has mass-storage e-mail, else
// "/User/Msg/Jex" when it has a message folder, else "/Home".
JexString getRootMsgDirectory();
