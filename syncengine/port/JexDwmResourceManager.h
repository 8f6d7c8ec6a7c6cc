#pragma once
// The platform's resource manager: the engine's localised string resources
// with the device locale read from the platform. Made by
// createResourceManager and owned by the caller, who calls initialize.
// Engine thread only.

#include "JexResourceManager.h"

class JexDwmResourceManager : public JexResourceManager {
 public:
  explicit JexDwmResourceManager(const JexString& folder) : JexResourceManager(folder, false) {}

  // A new manager for the resource folder (not only the default locale), or
  // null when memory runs out.
  static JexResourceManager* createResourceManager(const JexString& folder);

  // The platform locale's two-letter language, then "_" and the country when
  // both are known; "en_US" when the language is not.
  JexString getDeviceLocaleString() override;
};
