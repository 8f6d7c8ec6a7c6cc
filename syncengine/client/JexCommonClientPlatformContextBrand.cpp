// The brand's overrides of the engine's built-in settings: each raw brand
// key maps to a resource key of "common_strings", whose value the override
// replaces. They are kept in "updated_settings.ini" ("[updated settings]",
// then one "key=value" line each) in the engine-wide folder and read back
// at every start. The file is written whole beside the old one and renamed
// into place, and no pair can add a line or a section of its own.

#include <memory>
#include <string>

#include "JexCommonClientPlatformContext.h"
#include "JexIMFileStore.h"
#include "JexIniReader.h"
#include "JexLogger.h"
#include "JexObjectList.h"
#include "JexResourceManager.h"

namespace {
constexpr char16_t kSection[] = u"common_strings";
constexpr char16_t kFileName[] = u"updated_settings.ini";

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

const struct {
  const char16_t* raw;
  const char16_t* resource;
} kBrandNameKeyMap[] = {
    {u"client.inactivity_timeout", u"settings.inactivity_timeout"},
    {u"client.inactivity_disconnect", u"settings.inactivity_disconnect"},
    {u"client.keepalive_interval_max", u"settings.keepalive_interval_max"},
    {u"client.push_always_on_roam", u"push.default.always_on_roam"},
    {u"client.keepalive_timeout", u"settings.keepalive_timeout"},
    {u"client.msisdn_validation_at_startup", u"general.msisdn_validation_at_startup"},
    {u"client.msisdn_validation_protocol", u"general.msisdn_validation_protocol"},
    {u"client.msisdn_validation_url", u"general.msisdn_validation_url"},
    {u"client.msisdn_validation_blocks_usage", u"general.msisdn_validation_blocks_usage"},
    {u"client.msisdn_validation_periodic_hours", u"general.msisdn_validation_periodic_hours"},
    {u"client.msisdn_validation_wait_time_minutes", u"general.msisdn_validation_wait_time_minutes"},
    {u"client.msisdn_revalidation_sim", u"general.msisdn_validation_revalidation_sim"},
    {u"system.support_email", u"general.support_email"},
    {u"system.sendlogs_email", u"general.sendlogs_email"},
    {u"system.msisdn_validation_phonenumber", u"general.validation_phonenumber"},
    {u"system.msisdn_validation_keyword", u"general.validation_keyword"},
    {u"system.sms_validation_address_type", u"general.sms_validation_address_type"},
    {u"system.sms_validation_encoding_type", u"general.sms_validation_encoding_type"},
    {u"client.dwm.enable_trigger", u"push.dwm.enable_trigger"},
    {u"client.limo.enable_trigger", u"push.limo.enable_trigger"},
    {u"client.trigger_port", u"push.trigger_port"},
    {u"client.trigger_header", u"push.trigger_header"},
    {u"client.enable_global_service_discovery_lookup", u"settings.enable_global_service_discovery_lookup"},
    {u"client.fetch_msisdn_from_sim", u"general.fetch_msisdn_from_sim"},
};

bool contains(const JexString& text, char16_t ch) { return text.find(ch) >= 0; }

// A pair that fits one "key=value" line of the file and is read back as
// the same pair: no line break anywhere, no "=" in the key, no key that
// would open a section.
bool fitsOneLine(const JexString& key, const JexString& value) {
  if (key.getLength() == 0 || key.c_str()[0] == u'[') return false;
  for (char16_t ch : {u'\r', u'\n', u'='})
    if (contains(key, ch)) return false;
  return !contains(value, u'\r') && !contains(value, u'\n');
}

void appendUtf8(std::string& out, const JexString& text) {
  const JexNarrowString bytes = text.getNonUnicodeChars(JexStringEncoding::UTF8, nullptr);
  out.append(bytes.c_str(), bytes.getLength());
}
}  // namespace

JexString JexCommonClientPlatformContext::mapRawBrandNameToResourceKey(const char16_t* raw) {
  const JexString name(raw);
  for (const auto& entry : kBrandNameKeyMap)
    if (name.equals(JexString(entry.raw))) return JexString(entry.resource);
  if (JexLogger* l = log()) l->warning("no brand key-name mapping for %ws", raw);
  return name;
}

JexResult JexCommonClientPlatformContext::loadInstanceBrandSettings() {
  const JexString path = getDataFilePath(nullptr, JexString(kFileName));
  JexIMFileStore files;
  files.recoverScratch(path);
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file) return JEX_E_OUT_OF_MEMORY;
  if (!file->exists()) return JEX_S_OK;
  JexIniReader reader(file.get(), false, false);
  std::unique_ptr<JexIterator<char16_t*>> sections(reader.getSectionNames());
  for (char16_t* section = nullptr; sections && sections->getNext(&section);) {
    std::unique_ptr<JexIterator<char16_t*>> keys(reader.getKeyNames(section));
    for (char16_t* key = nullptr; keys && keys->getNext(&key);) {
      const char16_t* value = reader.get(section, key);
      if (value) m_resourceManager->setOverloadedValue(kSection, mapRawBrandNameToResourceKey(key).c_str(), value);
    }
  }
  file->close();
  return JEX_S_OK;
}

JexResult JexCommonClientPlatformContext::applyInstanceBrandSettings(const JexObject& settings) {
  const JexResult applied = JexClientContext::applyInstanceBrandSettings(settings);
  if (applied != JEX_S_OK) return applied;
  JexLogger* l = log();
  const JexIntArrayMap map(settings.getType() == JEX_TYPE_INT_MAP ? settings : JexObject());
  const JexObject names = map.isNull() ? JexObject() : map.get(0);
  const JexObject values = map.isNull() ? JexObject() : map.get(1);
  const JexObjectList keyList(names.getType() == JEX_TYPE_LIST ? names : JexObject());
  const JexObjectList valueList(values.getType() == JEX_TYPE_LIST ? values : JexObject());
  std::string text("[updated settings]\n");
  for (uint32_t i = 0; !keyList.isNull() && i < keyList.getSize(); ++i) {
    const JexObject key = keyList.getAt(i);
    const JexObject value = valueList.isNull() ? JexObject() : valueList.getAt(i);
    if (key.getType() != JEX_TYPE_STRING || value.getType() != JEX_TYPE_STRING) {
      if (l) l->warning("got invalid key or value - ignoring");
      continue;
    }
    const JexString name(key), content(value);
    if (!fitsOneLine(name, content)) {
      if (l) l->warning("brand setting refused: a line break, a separator or a section in '%ws'", name.c_str());
      continue;
    }
    appendUtf8(text, name);
    text.push_back('=');
    appendUtf8(text, content);
    text.push_back('\n');
    m_resourceManager->setOverloadedValue(kSection, mapRawBrandNameToResourceKey(name.c_str()).c_str(), content.c_str());
  }
  // Written whole beside the old file and renamed into place: a stop or a
  // full disk leaves the old settings or the new ones, never a part.
  JexIMFileStore files;
  const JexResult written = files.writePlain(getDataFilePath(nullptr, JexString(kFileName)),
                                             reinterpret_cast<const uint8_t*>(text.data()),
                                             static_cast<uint32_t>(text.size()));
  if (JexFailed(written) && l) l->warning("failed to write the brand settings. Err=0x%x", written);
  return written;
}
