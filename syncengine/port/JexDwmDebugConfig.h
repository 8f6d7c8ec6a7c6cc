#pragma once
// The optional debug settings file "/Home/jexdebug.ini": switches start-up
// features and overrides platform defaults for the whole port. Every key is
// optional; a lookup writes its output only when the key is present, so each
// caller's default holds otherwise. A singleton, made on first use and
// dropped by destroyDebugConfig; main thread only.

#include "JexAbstractFile.h"
#include "JexIniReader.h"
#include "JexString.h"

class JexDwmDebugConfig {
 public:
  static JexDwmDebugConfig* getDebugConfig();
  static void destroyDebugConfig();

  static bool getString(const char16_t* section, const char16_t* key, JexString& out);
  // True only for the texts "1" and "true" (case counts).
  static bool getBool(const char16_t* section, const char16_t* key, bool& out);
  // Optional '-', then decimal digits up to the first other character.
  static bool getInt(const char16_t* section, const char16_t* key, int& out);

  ~JexDwmDebugConfig();
  JexDwmDebugConfig(const JexDwmDebugConfig&) = delete;
  JexDwmDebugConfig& operator=(const JexDwmDebugConfig&) = delete;

 private:
  JexDwmDebugConfig();

  static JexDwmDebugConfig* s_pConfig;
  JexAbstractFile* m_file;
  JexIniReader* m_reader;
};
