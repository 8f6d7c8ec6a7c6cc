#pragma once
// Where a bought track's file goes: root, artist folder, album folder, then
// "<title>_<track id>.<extension>". Names come from the data manager's
// track and album records. Every component is cleaned so that the path
// stays inside its root whatever the catalogue sends: the characters
// / \ : * ? " < > | and control characters become "_", blanks are trimmed,
// a component of only dots becomes "_", a track id keeps only A-Z a-z 0-9
// . _ -, and an extension must be 1 to 8 letters or digits (else no path).

#include "Qel/Base/String.h"

namespace download {

extern const char16_t kPhoneRoot[];   // "/Media/Sounds/"
extern const char16_t kCardRoot[];    // "/Storagecard/Media/Sounds/"

Qel::Base::String RemoveSpecialChar(const Qel::Base::String& text);
// Cleaned title, "_", cleaned track id; empty when the track is unknown.
Qel::Base::String MakeFileTitle(const Qel::Base::String& trackId);
Qel::Base::String GetArtistFolder(const Qel::Base::String& root, const Qel::Base::String& trackId);
Qel::Base::String GetAlbumFolder(const Qel::Base::String& root, const Qel::Base::String& trackId);
// Empty for an unknown track or an unusable extension.
Qel::Base::String MakeDownloadFilePath(const Qel::Base::String& root, const Qel::Base::String& trackId,
                                       const Qel::Base::String& extension);
bool IsValidExtension(const Qel::Base::String& extension);
// Whether the track's file exists under the phone root, else the card root.
bool IsDownFileExist(const Qel::Base::String& trackId, const Qel::Base::String& extension);

}  // namespace download
