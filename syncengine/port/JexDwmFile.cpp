// The platform port's file object over the host platform's files.

#include "JexDwmFile.h"

#include <new>

#include "JexDwmOwnerOnly.h"
#include "JexDwmStorageSync.h"
#include "JexDwmValueConversions.h"
#include "Qel/Io/DirEntry.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"

namespace {
Qel::Base::String qel(const JexString& text) { return jexStringToQelString(text); }
}  // namespace

JexAbstractFile* JexAbstractFile::instantiate(const char16_t* path) { return new (std::nothrow) JexDwmFile(path); }

JexDwmFile::JexDwmFile(const char16_t* path)
    : m_deleteMark(false), m_path(path ? path : u""), m_lastResult(E_SUCCESS), m_encrypted(doFileNeedsEncryption(m_path)) {}

JexDwmFile::~JexDwmFile() {
  m_enumerator.reset();
  close();
  if (m_deleteMark) deleteFile(true);
}

void JexDwmFile::close() { m_file.reset(); }

bool JexDwmFile::openWithMode(const char16_t* modeText, bool createParents) {
  close();
  std::unique_ptr<Qel::Io::File> file(new (std::nothrow) Qel::Io::File());
  if (!file) {
    m_lastResult = E_OUT_OF_MEMORY;
    return false;
  }
  m_lastResult = file->Construct(qel(m_path), Qel::Base::String(modeText), m_encrypted, createParents);
  if (m_lastResult != E_SUCCESS) return false;
  m_file = std::move(file);
  return true;
}

namespace {
const char16_t* accessMode(int32_t access) {
  bool read = access & JexAbstractFile::kAccessRead, write = access & JexAbstractFile::kAccessWrite;
  if (read && write) return u"r+";
  if (write) return u"a";
  return u"r";
}
}  // namespace

bool JexDwmFile::open(OpenMode mode, int32_t access, int32_t share) {
  close();
  const char16_t* modeText = (mode == 1 && !exists()) ? u"w+" : accessMode(access);
  return openWithMode(modeText, false);
}

bool JexDwmFile::create(CreateMode mode, int32_t access, int32_t share) {
  close();
  if (m_path.getLength() == 0) {
    m_lastResult = E_FAILURE;
    return false;
  }
  const char16_t* modeText = (mode == 1 || (mode == 0 && !exists())) ? u"w+" : accessMode(access);
  return openWithMode(modeText, true);
}

bool JexDwmFile::setOwnerOnly() { return dwm_setOwnerOnly(qel(m_path)) == E_SUCCESS; }

bool JexDwmFile::createDir() {
  std::unique_ptr<JexAbstractFile> parent(getParentFolder());
  if (parent && parent->getFullFileName().getLength() > 0 && !parent->exists()) parent->createDir();
  m_lastResult = Qel::Io::Directory::Create(qel(m_path), false);
  return m_lastResult == E_SUCCESS;
}

bool JexDwmFile::deleteFile(bool recursive) {
  close();
  if (isDirectory()) m_lastResult = Qel::Io::Directory::Remove(qel(m_path), true);
  else if (exists()) m_lastResult = Qel::Io::File::Remove(qel(m_path));
  return m_lastResult == E_SUCCESS;
}

bool JexDwmFile::exists() const { return Qel::Io::File::IsFileExist(qel(m_path)); }

JexString JexDwmFile::getFileName() const {
  int32_t slash = m_path.findLast(u'/', 0);
  return slash < 0 ? JexString(m_path.c_str()) : m_path.substring(static_cast<uint32_t>(slash + 1), m_path.getLength());
}

bool JexDwmFile::getFileTime(JexDateTime* created, JexDateTime* modified, JexDateTime* accessed) const {
  Qel::Io::FileAttributes attributes;
  m_lastResult = Qel::Io::File::GetAttributes(qel(m_path), attributes);
  if (m_lastResult != E_SUCCESS) return false;
  if (created) *created = qelDateTimeToJexDateTime(attributes.GetDateTime());
  if (modified) *modified = qelDateTimeToJexDateTime(attributes.GetLastModifiedTime());
  // The platform keeps no access time.
  if (accessed) *accessed = qelDateTimeToJexDateTime(attributes.GetLastModifiedTime());
  return true;
}

JexResult JexDwmFile::rename(const char16_t* from, const char16_t* to) {
  m_lastResult = Qel::Io::File::Move(Qel::Base::String(from), Qel::Base::String(to));
  return getLastErrorCode();
}

// The platform's move refuses an existing target; the host's rename
// replaces it in one step. Not the platform's File::Replace: the stores
// sync the file before and its folder after themselves, each step where
// their order needs it, and the replace's own syncs would come twice.
JexResult JexDwmFile::renameOver(const char16_t* from, const char16_t* to) {
  m_lastResult = dwm_renameOver(Qel::Base::String(from), Qel::Base::String(to));
  return getLastErrorCode();
}

JexResult JexDwmFile::getLastErrorCode() const { return qelResultToJexResult(m_lastResult); }

JexAbstractFile* JexDwmFile::childFromEnumerator() {
  for (;;) {
    m_lastResult = m_enumerator->MoveNext();
    if (m_lastResult != E_SUCCESS) return nullptr;
    Qel::Base::String name = m_enumerator->GetCurrentDirEntry().GetName();
    const std::u16string& units = name.ToStdString();
    if (units == u"." || units == u"..") continue;
    return getChild(units.c_str());
  }
}

JexAbstractFile* JexDwmFile::getFirstChildFile() {
  Qel::Io::Directory directory;
  m_lastResult = directory.Construct(qel(m_path));
  if (m_lastResult != E_SUCCESS) return nullptr;
  m_enumerator.reset(directory.ReadN());
  if (!m_enumerator) return nullptr;
  return childFromEnumerator();
}

JexAbstractFile* JexDwmFile::getNextChildFile() { return m_enumerator ? childFromEnumerator() : nullptr; }

JexAbstractFile* JexDwmFile::getParentFolder() {
  int32_t slash = m_path.findLast(u'/', 0);
  if (slash < 0) return nullptr;
  if (static_cast<uint32_t>(slash) + 1 == m_path.getLength()) {
    if (slash == 0) return nullptr;
    JexString trimmed = m_path.substring(0, static_cast<uint32_t>(slash));
    slash = trimmed.findLast(u'/', 0);
    if (slash < 0) return nullptr;
  }
  JexString parent = m_path.substring(0, static_cast<uint32_t>(slash));
  return instantiate(parent.c_str());
}

JexAbstractFile* JexDwmFile::getChild(const char16_t* name) {
  JexString path;
  path.format(m_path.endsWith(JexString(u"/")) ? u"%ws%ws" : u"%ws/%ws", m_path.c_str(), name);
  return instantiate(path.c_str());
}

bool JexDwmFile::isDirectory() const {
  Qel::Io::FileAttributes attributes;
  if (Qel::Io::File::GetAttributes(qel(m_path), attributes) != E_SUCCESS) return false;
  return attributes.IsDirectory();
}

int32_t JexDwmFile::getSize() const {
  Qel::Io::FileAttributes attributes;
  m_lastResult = Qel::Io::File::GetAttributes(qel(m_path), attributes);
  if (m_lastResult != E_SUCCESS) return -1;
  long long size = attributes.GetFileSize();
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

int32_t JexDwmFile::read(uint8_t* buffer, int32_t count) {
  if (!m_file || count <= 0) return 0;
  int n = m_file->Read(buffer, count);
  if (n <= 0) {
    m_lastResult = n < 0 ? E_IO : E_END_OF_FILE;
    return 0;
  }
  return n;
}

int32_t JexDwmFile::seek(int32_t offset, SeekMethod method) {
  if (!m_file) return -1;
  m_lastResult = m_file->Seek(static_cast<Qel::Io::FileSeekPosition>(method), offset);
  return static_cast<int32_t>(m_file->Tell());
}

bool JexDwmFile::setFileSize(int32_t size) {
  if (!m_file) return true;
  // Truncation also extends: seeking past the end alone would not.
  m_lastResult = m_file->Truncate(size);
  return m_lastResult == E_SUCCESS;
}

int32_t JexDwmFile::write(const uint8_t* buffer, int32_t count) {
  if (!m_file || count < 0) return -1;
  m_lastResult = m_file->Write(buffer, count);
  return m_lastResult == E_SUCCESS ? count : -1;
}

JexResult JexDwmFile::flush() {
  if (!m_file) return JEX_E_FAILED;
  m_lastResult = m_file->Flush();
  return getLastErrorCode();
}

// Open or closed: a folder is never open, and a closed file's pages still
// wait in the host's cache.
JexResult JexDwmFile::sync() {
  m_lastResult = m_file ? m_file->Flush() : E_SUCCESS;
  if (m_lastResult == E_SUCCESS) m_lastResult = dwm_syncToStorage(qel(m_path));
  return getLastErrorCode();
}
