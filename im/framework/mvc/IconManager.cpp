/*
 * Maps a contact's presence, blocked flag and variant to a bitmap that is loaded once per slot and
 * then shared.
 */
#include "mvc/IconManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"

IconManager* IconManager::GetInstance()
{
    static IconManager* instance = new IconManager();
    return instance;
}

Qel::Graphics::Bitmap* IconManager::Load(int slot, const char* name)
{
    // The slot alone is the key, so each slot must keep one file name; a load that gave null is
    // tried again next time.
    if (icons_[slot] == nullptr) icons_[slot] = IMManager::GetBitmapN(Qel::Base::String(name));
    return icons_[slot];
}

Qel::Graphics::Bitmap* IconManager::GetPresenceIconByType(int presence, bool flag, int variant)
{
    if (flag) {
        // A blocked contact's look follows its presence, whatever its device.
        if (!ImBuild().blockedPresenceIcons) return nullptr;
        switch (presence) {
        case 0:
        case 99: return Load(5, "block_available.png");
        case 2: return Load(6, "block_busy.png");
        case 9:
        case 999: return Load(7, "block_away.png");
        default: return Load(8, "block_invisible.png");
        }
    }
    // Checked after the flag and before the presence, so variant 1 gives the mobile icon even for
    // presence 2.
    if (variant == 1) return Load(4, "65_IM_yahoo_status_mobile.png");
    switch (presence) {
    case 2: return Load(1, "busy.png");
    case 0:
    case 99: return Load(0, "available.png");
    case 9:
    case 999: return Load(2, "away.png");
    default: return Load(3, "invisible.png");
    }
}
