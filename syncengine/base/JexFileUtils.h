#pragma once
// Checked object files: one value in the binary form behind a 20-byte
// little-endian header ("KBIN", version 1, checksum, body length, reserved)
// that proves the file complete and undamaged before its content is
// trusted. Also file comparators and the extension/content-type table. All
// static; files are passed unopened and opened and closed here. One thread.

#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexAbstractFile;

class JexFileUtils {
 public:
  enum VerificationMode { JEX_VERIFY_READ = 0, JEX_VERIFY_ONLY = 1 };

  // Replaces the file's content with the value as a checked file: written
  // whole and synced under the name + ".tmp", renamed over the file in one
  // step, then the folder synced, so neither a cut write nor a power loss
  // loses the earlier version.
  static JexResult writeToBinaryFile(JexAbstractFile* file, const JexObject& value);
  // Writes the value as a checked file in place, whole and synced: for a
  // file that is itself the aside copy of another (a store's temporary file,
  // verified and renamed over the primary by its owner), which a cut write
  // leaves unverifiable rather than wrong.
  static JexResult writeToBinaryFileInPlace(JexAbstractFile* file, const JexObject& value);
  // Verifies the file and reads its value into the caller's handle, which is
  // untouched when the file does not check out.
  static JexResult readFromBinaryFile(JexAbstractFile* file, JexObject& value);
  // Header, size and checksum only; builds no value.
  static JexResult verifyBinaryFile(JexAbstractFile* file);

  // Comparators over JexAbstractFile pointers.
  static int32_t fileModificationTimeComparator(const void* a, const void* b);
  static int32_t fileSizeComparator(const void* a, const void* b);

  // Without the dot, ASCII case-insensitive; a null string when unknown.
  static JexString fileTypeFromExtension(const JexString& extension);
  // The first extension in table order whose type matches exactly.
  static JexString fileExtensionFromType(const JexString& type);

 private:
  static JexResult readBinaryFile(JexAbstractFile* file, JexObject& value, VerificationMode mode);
  static void recoverTemporary(JexAbstractFile* file);
};
