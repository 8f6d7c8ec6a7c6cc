// Upgrade check requests.

#include "JexCheckUpdateAvailabilityRequest.h"

#include "JexNumbers.h"

// Branch comes second in the text although it has the last key in the record. Major 5, branch 2,
// build high 100 and build low 42 give "5.2.100.0042".
JexString JexUpgradeVersion::toString() const {
  JexString text;
  text.format(JexStringEncoding::UTF8, "%d.%d.%d.%04d", major, branch, buildHigh, buildLow);
  return text;
}

// The keys are the wire order, not the order of the text. fromRecord and the response's
// readVersion rely on the same keys, so the three must change together.
JexIntArrayMap JexUpgradeVersion::toRecord() const {
  JexIntArrayMap record(4);
  record.putInt(0, major);
  record.putInt(1, buildHigh);
  record.putInt(2, buildLow);
  record.putInt(3, branch);
  return record;
}

JexUpgradeVersion JexUpgradeVersion::fromRecord(const JexIntArrayMap& record) {
  JexUpgradeVersion version;
  // A null record gives 0.0.0 with branch 0, so callers cannot tell it from a version that was
  // sent as zeros.
  if (record.isNull()) return version;
  version.major = record.getInt(0, 0);
  version.buildHigh = record.getInt(1, 0);
  version.buildLow = record.getInt(2, 0);
  version.branch = record.getInt(3, 0);
  return version;
}

JexCheckUpdateAvailabilityRequest::JexCheckUpdateAvailabilityRequest(const JexUpgradeVersion* binary,
                                                                     const JexUpgradeVersion* brand,
                                                                     const char16_t* platformId,
                                                                     const char16_t* provisioningId,
                                                                     const char16_t* locale)
    : JexIntArrayMap(6) {
  // A null argument leaves its key out of the record instead of storing an empty value. The silent
  // flag is written in every case.
  if (binary) put(1, binary->toRecord());
  if (brand) put(2, brand->toRecord());
  if (platformId) put(3, JexString(platformId));
  if (provisioningId) put(4, JexString(provisioningId));
  if (locale) put(5, JexString(locale));
  setSilent(false);
}

void JexCheckUpdateAvailabilityRequest::setSilent(bool silent) { putBoolean(6, silent); }

// Without a binary version in the request this returns "0.0.0.0000", not a null string.
JexString JexCheckUpdateAvailabilityRequest::getBinaryVersionString() const {
  JexUpgradeVersion version;
  getBinaryVersion(version);
  return version.toString();
}

JexString JexCheckUpdateAvailabilityRequest::getBrandVersionString() const {
  JexUpgradeVersion version;
  getBrandVersion(version);
  return version.toString();
}
