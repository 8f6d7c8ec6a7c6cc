#pragma once
// Storage and settings helpers of the music application: clearing a
// folder's files, trimming a cache folder to its newest files, the SIM's
// country code and typed values in the application's own registry.
// Paths are platform paths with "/" as separator. Main thread only.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Util {

// Removes the plain files of a folder (sub-folders, hidden and read-only
// files stay); the result of opening the folder.
result DeleteAllFiles(Qel::Base::String folder);
// Keeps the newest maxCount files of a folder; 0, or 1 when the folder
// could not be read. The third argument has no effect.
int ManageFolder(Qel::Base::String folder, int maxCount, int unused);
// The SIM's mobile country code, or -1 without SIM information.
int GetMccFromSIM();

// The stored value, or the default (which is then stored when the key is missing).
int GetRegValue(const Qel::Base::String& key, int defaultValue);
Qel::Base::String GetRegValue(const Qel::Base::String& key, const Qel::Base::String& defaultValue);
// True when the value was written and the registry saved.
bool SetRegValue(const Qel::Base::String& key, int value);
bool SetRegValue(const Qel::Base::String& key, const Qel::Base::String& value);

// The whole content of a file; false when it is missing, empty or unreadable.
bool ReadWholeFile(const Qel::Base::String& path, std::string& content);
// Writes the bytes to "<path>.tmp" (parent folders created), then puts that
// file in place of path in one step, so a kill or a full disk at any moment
// leaves either the old or the new file whole. Removes the temporary file.
result ReplaceFile(const Qel::Base::String& path, const std::string& content);

}  // namespace Util
