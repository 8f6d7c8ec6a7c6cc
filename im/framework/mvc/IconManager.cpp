#include "mvc/IconManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "app/IMManager.h"

IconManager* IconManager::GetInstance()
{
    static IconManager* instance = new IconManager();
    return instance;
}

Qel::Graphics::Bitmap* IconManager::Load(int slot, const char* name)
{
    if (icons_[slot] == nullptr) icons_[slot] = IMManager::GetBitmapN(Qel::Base::String(name));
    return icons_[slot];
}

Qel::Graphics::Bitmap* IconManager::GetPresenceIconByType(int presence, bool flag, int variant)
{
    if (flag) return nullptr;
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
