#pragma once
// What the request layer needs of the music player: storing the network
// image id of a downloaded picture in the player's track records (image
// types 10 to 12 for small, middle and large). The player registers itself
// as ms_this while it exists.

#include "Qel/Base/String.h"
#include "request/RequestData.h"

class MusicPlayer {
public:
    static MusicPlayer* ms_this;
    virtual ~MusicPlayer() = default;
    // Stores the id in every track record whose key equals key; true.
    virtual bool SetMp3BitmapID(ImageType type, const Qel::Base::String& key, const Qel::Base::String& imageId) = 0;
};
