// Checked object files and the file type table.

#include "JexFileUtils.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexCollectionUtils.h"
#include "JexDateTime.h"
#include "JexEncryptedFile.h"
#include "JexMemoryStreams.h"
#include "JexPortStrings.h"

namespace {
constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kVersion = 1;
const uint8_t kMagic[4] = {'K', 'B', 'I', 'N'};

struct TypeEntry {
  const char16_t* extension;
  const char16_t* type;
};

const TypeEntry kTypes[] = {
    {u"html", u"text/html"}, {u"htm", u"text/html"}, {u"xml", u"text/xml"}, {u"wml", u"text/vnd.wap.wml"},
    {u"txt", u"text/plain"}, {u"java", u"text/plain"}, {u"text", u"text/plain"}, {u"c", u"text/plain"},
    {u"h", u"text/plain"}, {u"css", u"text/plain"}, {u"cpp", u"text/plain"}, {u"hpp", u"text/plain"},
    {u"gif", u"image/gif"}, {u"png", u"image/png"}, {u"jpg", u"image/jpeg"}, {u"jpeg", u"image/jpeg"},
    {u"bmp", u"image/bmp"}, {u"tif", u"image/tiff"}, {u"tiff", u"image/tiff"}, {u"doc", u"application/msword"},
    {u"xls", u"application/vnd.ms-excel"}, {u"ppt", u"application/vnd.ms-powerpoint"}, {u"prc", u"application/vnd.palm"},
    {u"pdf", u"application/pdf"}, {u"zip", u"application/zip"}, {u"rtf", u"application/rtf"},
    {u"pdb", u"application/x-pilot"}, {u"mp3", u"audio/x-mp3"}, {u"wav", u"audio/x-wav"}, {u"3gp", u"video/3gpp"},
    {u"3g2", u"video/3gpp2"}, {u"mpg", u"video/mpeg"}, {u"mpeg", u"video/mpeg"}, {u"mjpg", u"video/x-motion-jpeg"},
};

void putLittleEndian(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getLittleEndian(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

JexResult writeLoop(JexAbstractFile* file, const uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    int32_t step = count > 0x40000000u ? 0x40000000 : static_cast<int32_t>(count);
    int32_t written = file->write(bytes, step);
    if (written < 1) return file->getLastErrorCode();
    bytes += written;
    count -= static_cast<uint32_t>(written);
  }
  return JEX_S_OK;
}
}  // namespace

namespace {
JexString temporaryPath(const JexAbstractFile* file) {
  JexString full = file->getFullFileName();
  JexString path(full.c_str(), static_cast<int32_t>(full.getLength()));
  path.append(u".tmp");
  return path;
}

// The new version's file beside the old one, made by the old one's folder
// so that it is a file of the same kind.
JexAbstractFile* asideOf(JexAbstractFile* file, const JexString& path) {
  std::unique_ptr<JexAbstractFile> folder(file->getParentFolder());
  if (!folder.get() || folder->getFullFileName().getLength() == 0) return JexAbstractFile::instantiate(path.c_str());
  JexString name = file->getFileName();
  JexString child(name.c_str(), static_cast<int32_t>(name.getLength()));
  child.append(u".tmp");
  return folder->getChild(child.c_str());
}

// Written whole and synced: on the storage before anything relies on it.
JexResult writeChecked(JexAbstractFile* file, const uint8_t* header, const JexDynamicBufferOutputStream& body) {
  if (!file->create(1, JexAbstractFile::kAccessWrite, 0)) return file->getLastErrorCode();
  JexResult r = writeLoop(file, header, kHeaderSize);
  if (!JexFailed(r)) r = writeLoop(file, body.getBuffer(), body.getCount());
  if (!JexFailed(r)) r = file->sync();
  file->close();
  return r;
}
}  // namespace

namespace {
// The value's body and its file header.
JexResult checkedForm(const JexObject& value, JexDynamicBufferOutputStream& body, uint8_t (&header)[kHeaderSize]) {
  JexResult r = value.serializeAll(&body);
  if (JexFailed(r)) return r;
  header[0] = kMagic[0];
  header[1] = kMagic[1];
  header[2] = kMagic[2];
  header[3] = kMagic[3];
  putLittleEndian(header + 4, kVersion);
  putLittleEndian(header + 8, JexsuperFastHash(body.getBuffer(), static_cast<int32_t>(body.getCount())));
  putLittleEndian(header + 12, body.getCount());
  putLittleEndian(header + 16, 0);
  return JEX_S_OK;
}
}  // namespace

JexResult JexFileUtils::writeToBinaryFileInPlace(JexAbstractFile* file, const JexObject& value) {
  JexDynamicBufferOutputStream body(1024);
  uint8_t header[kHeaderSize];
  JexResult r = checkedForm(value, body, header);
  return JexFailed(r) ? r : writeChecked(file, header, body);
}

JexResult JexFileUtils::writeToBinaryFile(JexAbstractFile* file, const JexObject& value) {
  JexDynamicBufferOutputStream body(1024);
  uint8_t header[kHeaderSize];
  JexResult r = checkedForm(value, body, header);
  if (JexFailed(r)) return r;
  // An encrypted file cannot have a plain temporary twin: it is written in
  // place, and a cut write is found by the checksum.
  if (dynamic_cast<JexEncryptedFile*>(file)) return writeChecked(file, header, body);

  // The new version is written whole beside the file and synced, renamed
  // over the file in one step, and the folder synced: a stop or a power
  // loss at any point leaves the earlier version or the complete new one.
  JexString tempPath = temporaryPath(file);
  std::unique_ptr<JexAbstractFile> temp(asideOf(file, tempPath));
  if (!temp.get()) return JEX_E_OUT_OF_MEMORY;
  r = writeChecked(temp.get(), header, body);
  if (!JexFailed(r)) {
    file->close();
    r = file->renameOver(temp->getFullFileName().c_str(), file->getFullFileName().c_str());
  }
  if (JexFailed(r)) {
    temp->deleteFile(false);
    return r;
  }
  return file->syncFolder();
}

JexResult JexFileUtils::readFromBinaryFile(JexAbstractFile* file, JexObject& value) {
  return readBinaryFile(file, value, JEX_VERIFY_READ);
}

JexResult JexFileUtils::verifyBinaryFile(JexAbstractFile* file) {
  JexObject ignored;
  return readBinaryFile(file, ignored, JEX_VERIFY_ONLY);
}

JexResult JexFileUtils::readBinaryFile(JexAbstractFile* file, JexObject& value, VerificationMode mode) {
  if (!file->exists() && !dynamic_cast<JexEncryptedFile*>(file)) recoverTemporary(file);
  if (!file->open(0, JexAbstractFile::kAccessRead, 0)) return file->getLastErrorCode();
  JexResult r = JEX_S_OK;
  uint8_t header[kHeaderSize];
  int32_t got = file->read(header, kHeaderSize);
  uint32_t length = 0;
  if (got == -1) {
    r = file->getLastErrorCode();
  } else if (got != static_cast<int32_t>(kHeaderSize)) {
    r = JEX_E_PERSISTENCE_CORRUPTED;
  } else {
    length = getLittleEndian(header + 12);
    int32_t size = file->getSize();
    bool magicOk = header[0] == kMagic[0] && header[1] == kMagic[1] && header[2] == kMagic[2] && header[3] == kMagic[3];
    // The size check comes before any allocation: a body length that the
    // file cannot hold is corruption, not a request for memory.
    if (!magicOk || getLittleEndian(header + 4) != kVersion || size < 0 ||
        static_cast<uint64_t>(size) != static_cast<uint64_t>(length) + kHeaderSize)
      r = JEX_E_PERSISTENCE_CORRUPTED;
  }
  if (!JexFailed(r)) {
    JexBlob body(length);
    if (length && !body.getData()) {
      r = JEX_E_OUT_OF_MEMORY;
    } else {
      got = length ? file->read(body.getData(), static_cast<int32_t>(length)) : 0;
      if (got == -1) r = file->getLastErrorCode();
      else if (got != static_cast<int32_t>(length)) r = JEX_E_PERSISTENCE_CORRUPTED;
      else if (JexsuperFastHash(body.getData(), static_cast<int32_t>(length)) != getLittleEndian(header + 8))
        r = JEX_E_PERSISTENCE_CORRUPTED;
    }
    if (!JexFailed(r) && mode == JEX_VERIFY_READ) {
      JexMemoryBufferInputStream in(body.getData(), length);
      JexObject read = JexObject::createFromStream(&in, &r);
      value = read;
    }
  }
  file->close();
  return r;
}

void JexFileUtils::recoverTemporary(JexAbstractFile* file) {
  // A first write that stopped before its rename (or one by an earlier
  // version that removed the old file first): the temporary file takes the
  // missing file's place when it checks out whole.
  JexString tempPath = temporaryPath(file);
  std::unique_ptr<JexAbstractFile> temp(JexAbstractFile::instantiate(tempPath.c_str()));
  JexObject ignored;
  if (!temp.get() || !temp->exists() || JexFailed(readBinaryFile(temp.get(), ignored, JEX_VERIFY_ONLY))) return;
  file->rename(tempPath.c_str(), file->getFullFileName().c_str());
}

int32_t JexFileUtils::fileModificationTimeComparator(const void* a, const void* b) {
  const JexAbstractFile* fa = static_cast<const JexAbstractFile*>(a);
  const JexAbstractFile* fb = static_cast<const JexAbstractFile*>(b);
  JexDateTime ta, tb;
  if (!fa->getFileTime(nullptr, &ta, nullptr)) return -1;
  if (!fb->getFileTime(nullptr, &tb, nullptr)) return 1;
  int64_t x = ta.getValue(), y = tb.getValue();
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t JexFileUtils::fileSizeComparator(const void* a, const void* b) {
  int32_t x = static_cast<const JexAbstractFile*>(a)->getSize();
  int32_t y = static_cast<const JexAbstractFile*>(b)->getSize();
  return x < y ? -1 : (x > y ? 1 : 0);
}

JexString JexFileUtils::fileTypeFromExtension(const JexString& extension) {
  if (!extension.c_str() || extension.getLength() == 0) return JexString(JexObject());
  for (const TypeEntry& e : kTypes)
    if (dwm_wcsicmp(e.extension, extension.c_str()) == 0) return JexString(e.type);
  return JexString(JexObject());
}

JexString JexFileUtils::fileExtensionFromType(const JexString& type) {
  if (!type.c_str() || type.getLength() == 0) return JexString(JexObject());
  for (const TypeEntry& e : kTypes)
    if (JexString(e.type).equals(type)) return JexString(e.extension);
  return JexString(JexObject());
}
