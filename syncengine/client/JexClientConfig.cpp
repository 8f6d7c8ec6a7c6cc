// The client configuration file.

#include "JexClientConfig.h"

#include "JexAbstractFile.h"
#include "JexAbstractFileStreams.h"
#include <memory>

namespace {
constexpr int32_t kValuesEntry = 1;
constexpr int32_t kSettingsEntry = 2;
}  // namespace

JexClientConfig::JexClientConfig(const JexString& folder) : m_folder(folder) {}

JexResult JexClientConfig::load() {
  JexString path(m_folder.c_str());
  path.append(u"/config.bin");
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  if (!file.get()) return JEX_E_OUT_OF_MEMORY;
  if (!file->exists()) {
    // A commit stopped between dropping the old file and renaming the new.
    JexString temporary(m_folder.c_str());
    temporary.append(u"/config.tmp");
    file.reset(JexAbstractFile::instantiate(temporary.c_str()));
    if (!file.get()) return JEX_E_OUT_OF_MEMORY;
    if (!file->exists()) return JEX_S_OK;
  }
  if (!file->open(0, 1, 1)) return file->getLastErrorCode();
  JexAbstractFileInputStream in(file.get(), false);
  JexResult result = JEX_S_OK;
  JexIntArrayMap stored(JexObject::createFromStream(&in, &result));
  if (JexFailed(result) || stored.isNull() || stored.getType() != JEX_TYPE_INT_MAP)
    return JexFailed(result) ? result : JEX_E_DESERIALIZE_FAILURE;
  JexIntArrayMap values = stored.getIntArrayMap(kValuesEntry);
  JexIntArrayMap settings = stored.getIntArrayMap(kSettingsEntry);
  if (!values.isNull()) m_values = values;
  if (!settings.isNull()) m_settings = settings;
  return JEX_S_OK;
}

void JexClientConfig::setValue(int32_t key, const JexObject& value) {
  if (value.isNull())
    m_values.remove(key);
  else
    m_values.put(key, value);
}

void JexClientConfig::setSetting(uint32_t property, const JexObject& value) {
  if (value.isNull())
    m_settings.remove(static_cast<int32_t>(property));
  else
    m_settings.put(static_cast<int32_t>(property), value);
}

JexResult JexClientConfig::commit() {
  JexIntArrayMap stored(2);
  stored.put(kValuesEntry, m_values);
  stored.put(kSettingsEntry, m_settings);
  JexString temporary(m_folder.c_str()), path(m_folder.c_str());
  temporary.append(u"/config.tmp");
  path.append(u"/config.bin");
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(temporary.c_str()));
  if (!file.get()) return JEX_E_OUT_OF_MEMORY;
  if (!file->create(1, 2, 0)) return file->getLastErrorCode();
  // The file holds the encrypted private key and the relay's record.
  file->setOwnerOnly();
  JexResult result;
  {
    JexAbstractFileOutputStream out(file.get(), false);
    result = stored.serializeAll(&out);
    if (JexSucceeded(result)) result = out.flush();
  }
  if (JexSucceeded(result)) result = file->flush();
  file->close();
  if (JexFailed(result)) {
    file->deleteFile(false);
    return result;
  }
  // The complete new file replaces the old one; between the two steps the
  // new file alone holds the values, and load() takes it.
  std::unique_ptr<JexAbstractFile> old(JexAbstractFile::instantiate(path.c_str()));
  if (!old.get()) return JEX_E_OUT_OF_MEMORY;
  if (old->exists() && !old->deleteFile(false)) return old->getLastErrorCode();
  return file->rename(temporary.c_str(), path.c_str());
}
