#pragma once
// The upgrade service's answer to an upgrade check: its error, the latest
// binary and brand versions, the update type (0 mandatory, 1 optional,
// anything else none), the resources to download and the total size. A
// typed view sharing a JexIntArrayMap; main thread only.

#include "JexCheckUpdateAvailabilityRequest.h"
#include "JexError.h"
#include "JexNumbers.h"
#include "JexObjectList.h"

class JexCheckUpdateAvailabilityResponse : public JexIntArrayMap {
 public:
  explicit JexCheckUpdateAvailabilityResponse(const JexIntArrayMap& record) : JexIntArrayMap(record) {}

  JexError getError() const { return JexIntArrayMap::getError(0); }
  JexIntArrayMap getLatestAvailableBinaryVersionMap() const { return getIntArrayMap(1); }
  JexIntArrayMap getLatestAvailableBrandVersionMap() const { return getIntArrayMap(2); }
  // False (and logged) without the version record.
  bool getLatestAvailableBinaryVersion(JexUpgradeVersion& out) const;
  bool getLatestAvailableBrandVersion(JexUpgradeVersion& out) const;
  // -1 without a latest binary version.
  int32_t getUpdateType() const;
  JexObjectList getUpdateResources() const { return getList(4); }
  int32_t getTotalSize() const { return getInt(5, -1); }
  // The one resource to download; null unless there is exactly one.
  JexLong getAvailableUpgradeId() const;
};

// Reads "major.buildhigh.buildlow [branch]"; missing parts are 0. Returns 0.
JexResult tokenizeUpgradeVersionString(const char16_t* text, JexUpgradeVersion* out);
