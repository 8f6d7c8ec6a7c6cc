#pragma once
// Cache of the five presence icons, loaded on first use and kept for the
// process; callers never delete them.

namespace Qel { namespace Graphics { class Bitmap; } }

class IconManager {
public:
    static IconManager* GetInstance();
    // flag set: no icon (MSN's blocked look is chosen by the MSN build);
    // variant 1: the mobile icon; otherwise by presence code.
    Qel::Graphics::Bitmap* GetPresenceIconByType(int presence, bool flag, int variant);

private:
    IconManager() = default;
    Qel::Graphics::Bitmap* Load(int slot, const char* name);

    Qel::Graphics::Bitmap* icons_[9] = {};
};

// The new-message player's listener; the alert needs no callback.
#include "Qel/Media/IPlayerEventListener.h"

class PlayerEventListener : public Qel::Media::IPlayerEventListener {
public:
    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}
    void OnPlayerSeekCompleted(result) override {}
};
