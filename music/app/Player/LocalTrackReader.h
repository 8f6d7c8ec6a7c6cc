#pragma once
// Turns an audio file on the device into a local play-list entry from its
// metadata: the title (or the file name), the artist and album (or the
// text of "STR_UNKNOWN") and the duration. Main thread only.

#include "Player/Mp3Records.h"

namespace LocalTrackReader {

// The text after the last "/".
Qel::Base::String FileName(const Qel::Base::String& path);
// Fills the entry; without readable metadata the title is the file name,
// artist and album unknown, the duration 0, and the result false.
bool Read(const Qel::Base::String& path, MP3Info& entry);

}  // namespace LocalTrackReader
