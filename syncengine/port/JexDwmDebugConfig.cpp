// The debug settings file, read once per life of the singleton.

#include "JexDwmDebugConfig.h"

#include <new>

#include "JexPortStrings.h"

JexDwmDebugConfig* JexDwmDebugConfig::s_pConfig = nullptr;

JexDwmDebugConfig::JexDwmDebugConfig() : m_file(JexAbstractFile::instantiate(u"/Home/jexdebug.ini")), m_reader(nullptr) {
  if (m_file && m_file->exists()) m_reader = new (std::nothrow) JexIniReader(m_file, false, false);
}

JexDwmDebugConfig::~JexDwmDebugConfig() {
  delete m_reader;
  delete m_file;
}

JexDwmDebugConfig* JexDwmDebugConfig::getDebugConfig() {
  if (!s_pConfig) s_pConfig = new (std::nothrow) JexDwmDebugConfig();
  return s_pConfig;
}

void JexDwmDebugConfig::destroyDebugConfig() {
  delete s_pConfig;
  s_pConfig = nullptr;
}

bool JexDwmDebugConfig::getString(const char16_t* section, const char16_t* key, JexString& out) {
  JexDwmDebugConfig* config = getDebugConfig();
  if (!config || !config->m_reader) return false;
  const char16_t* value = config->m_reader->get(section, key);
  if (!value) return false;
  out.assign(value);
  return true;
}

bool JexDwmDebugConfig::getBool(const char16_t* section, const char16_t* key, bool& out) {
  JexString text;
  if (!getString(section, key, text)) return false;
  out = text.equals(JexString(u"1")) || text.equals(JexString(u"true"));
  return true;
}

bool JexDwmDebugConfig::getInt(const char16_t* section, const char16_t* key, int& out) {
  JexString text;
  if (!getString(section, key, text)) return false;
  out = dwm_wtoi(text.c_str());
  return true;
}
