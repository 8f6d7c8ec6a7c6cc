/*
 * Keeps files whole: a read loads all the content into a string, and an append is a read followed
 * by a write of everything. Encrypted and plain writes share writeFile and differ only in whether
 * a JexEncryptedFile stands between the bytes and the scratch file. Reads and writes first call
 * recoverScratch, so a new version left waiting is put in place before the target is used. The key
 * is the only state kept between calls; each call makes its own file objects, which FilePtr frees
 * on every return.
 */
#include "JexIMFileStore.h"

#include <initializer_list>

#include <memory>

#include "JexEncryptedFile.h"

namespace {
using FilePtr = std::unique_ptr<JexAbstractFile>;

// Strings share their text: a derived path is a copy of its own.
JexString withSuffix(const JexString& path, const char16_t* suffix) {
  JexString out(path.c_str(), static_cast<int32_t>(path.getLength()));
  out.append(suffix);
  return out;
}

// A write may take fewer bytes than asked: of 100 it may take 60, and the loop offers the other
// 40. A count below 1 ends it with a failing code even if the file reports none. With count 0
// nothing is written and the result is success.
JexResult writeLoop(JexAbstractFile* file, const uint8_t* bytes, uint32_t count) {
  while (count > 0) {
    const int32_t written = file->write(bytes, static_cast<int32_t>(count));
    if (written < 1) {
      const JexResult r = file->getLastErrorCode();
      return JexFailed(r) ? r : JEX_E_FILE_ERROR;
    }
    bytes += written;
    count -= static_cast<uint32_t>(written);
  }
  return JEX_S_OK;
}
}  // namespace

bool JexIMFileStore::exists(const JexString& path) {
  FilePtr file(instantiate(path));
  return file && file->exists();
}

void JexIMFileStore::recoverScratch(const JexString& path) {
  FilePtr file(instantiate(path));
  const JexString whole = withSuffix(path, u".new");
  FilePtr done(instantiate(whole));
  // A whole new version waiting beside its target: the stop came before it
  // took the target's place. It is newer than any target still there.
  if (!file || !done || !done->exists()) return;
  // The target must go before the rename can take its name. If it cannot be deleted, both files
  // stay and the next read or write tries again.
  if (file->exists() && !file->deleteFile(false)) return;
  // If this rename fails the ".new" file is still there, so the next call finds it and repeats the
  // step.
  done->rename(whole.c_str(), path.c_str());
}

JexResult JexIMFileStore::read(const JexString& path, std::string& bytes) {
  bytes.clear();
  if (path.isNull()) return JEX_E_INVALID_PARAMETER;
  recoverScratch(path);
  FilePtr file(instantiate(path));
  if (!file) return JEX_E_OUT_OF_MEMORY;
  if (!file->exists()) return JEX_E_FILE_OR_DIRECTORY_NOT_FOUND;
  // Checked after the existence test, so a missing file is reported as not found even without a
  // key.
  if (!hasKey()) return JEX_E_INVALID_STATE;
  // The wrapper works through the file object that FilePtr owns; declared later, it is destroyed
  // first.
  JexEncryptedFile plain(file.get(), m_key.getData(), 16);
  if (!plain.open(0, JexAbstractFile::kAccessRead, 0)) {
    const JexResult r = plain.getLastErrorCode();
    return JexFailed(r) ? r : JEX_E_INVALID_DATA;
  }
  const int32_t size = plain.getSize();
  if (size < 0) return JEX_E_INVALID_DATA;
  bytes.resize(static_cast<size_t>(size));
  int32_t done = 0;
  // Reads may come in pieces. Content that ends before the stated size clears the string, so a
  // caller never gets a part; a size of 0 succeeds with an empty string.
  while (done < size) {
    const int32_t got = plain.read(reinterpret_cast<uint8_t*>(&bytes[done]), size - done);
    if (got < 1) {
      bytes.clear();
      return JEX_E_INVALID_DATA;
    }
    done += got;
  }
  plain.close();
  return JEX_S_OK;
}

JexResult JexIMFileStore::writeFile(const JexString& path, const uint8_t* bytes, uint32_t count, bool encrypted) {
  if (path.isNull()) return JEX_E_INVALID_PARAMETER;
  if (encrypted && !hasKey()) return JEX_E_INVALID_STATE;
  // Settles a ".new" left by an earlier stop before this call needs the same name for its own
  // version.
  recoverScratch(path);
  const JexString scratch = withSuffix(path, u".tmp");
  const JexString whole = withSuffix(path, u".new");
  FilePtr temp(instantiate(scratch));
  FilePtr file(instantiate(path));
  if (!temp || !file) return JEX_E_OUT_OF_MEMORY;
  // A scratch file left by a stop mid-write was never whole.
  if (temp->exists()) temp->deleteFile(false);
  JexResult r = JEX_S_OK;
  {
    // The block ends the wrapper's life before the scratch file underneath it is renamed.
    std::unique_ptr<JexEncryptedFile> sealed(encrypted ? new JexEncryptedFile(temp.get(), m_key.getData(), 16)
                                                       : nullptr);
    JexAbstractFile* target = sealed ? static_cast<JexAbstractFile*>(sealed.get()) : temp.get();
    if (!target->create(1, JexAbstractFile::kAccessWrite, 0)) {
      r = target->getLastErrorCode();
      if (!JexFailed(r)) r = JEX_E_FILE_ERROR;
    }
    if (!JexFailed(r)) r = writeLoop(target, bytes, count);
    if (!JexFailed(r)) r = target->flush();
    // Runs after failures too, so the file is closed before it is renamed or deleted below.
    target->close();
  }
  // Written and flushed: it becomes the whole new version, then the target.
  if (!JexFailed(r)) r = temp->rename(scratch.c_str(), whole.c_str());
  // Up to here the target has not been touched, so dropping the scratch file is enough to undo the
  // write.
  if (JexFailed(r)) {
    temp->deleteFile(false);
    return r;
  }
  FilePtr done(instantiate(whole));
  if (!done) return JEX_E_OUT_OF_MEMORY;
  if (file->exists() && !file->deleteFile(false)) r = JEX_E_FILE_ERROR;
  // If the old file is already deleted and this rename fails, the ".new" file is the only copy. It
  // is then left for recoverScratch, while the caller still gets the error.
  if (!JexFailed(r)) r = done->rename(whole.c_str(), path.c_str());
  // The new version waits beside the old one; it is not kept as if it had
  // been written.
  if (JexFailed(r) && file->exists()) done->deleteFile(false);
  return r;
}

JexResult JexIMFileStore::write(const JexString& path, const std::string& bytes) {
  return writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), true);
}

JexResult JexIMFileStore::append(const JexString& path, const std::string& bytes) {
  std::string whole;
  const JexResult r = read(path, whole);
  // Only a missing file counts as empty. Any other read error stops here, since going on would
  // replace content that could not be read with the new bytes alone.
  if (JexFailed(r) && r != JEX_E_FILE_OR_DIRECTORY_NOT_FOUND) return r;
  whole += bytes;
  return write(path, whole);
}

JexResult JexIMFileStore::writePlain(const JexString& path, const uint8_t* bytes, uint32_t count) {
  return writeFile(path, bytes, count, false);
}

bool JexIMFileStore::remove(const JexString& path) {
  if (path.isNull()) return false;
  bool gone = true;
  for (const JexString& each : {path, withSuffix(path, u".tmp"), withSuffix(path, u".new")}) {
    FilePtr file(instantiate(each));
    // deleteFile stands before "&& gone" so that it runs even after an earlier failure. The ".new"
    // twin has to go as well, or the next read would bring the file back.
    if (file && file->exists()) gone = file->deleteFile(false) && gone;
  }
  return gone;
}

void JexIMFileStore::setAside(const JexString& path) {
  FilePtr file(instantiate(path));
  if (!file || !file->exists()) return;
  // Takes the first free number: with ".bad1" and ".bad2" present the file becomes ".bad3". When
  // all 999 names are taken it stays where it is.
  for (int n = 1; n < 1000; ++n) {
    JexString aside(u"");
    aside.format(u"%ws.bad%d", path.c_str(), n);
    FilePtr other(instantiate(aside));
    if (other && other->exists()) continue;
    file->rename(path.c_str(), aside.c_str());
    return;
  }
}
