#pragma once
// The chat screens' shared pictures: the chat background for portrait and
// landscape, cached until reloaded. Skin 0 is a picture of the user's
// (a file, shown unscaled); other skin numbers are built-in resources.

#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

class ChatResourceManager {
public:
    static const char* const DEFAULT_BG, *const DEFAULT_BG_2, *const DEFAULT_BG_LAND, *const DEFAULT_BG_LAND_2;

    static ChatResourceManager* GetInstance();
    static void DeleteSelf();

    // The portrait background (cached; reload replaces it from path). Null
    // when none could be loaded; the cache owns it.
    Qel::Graphics::Bitmap* SetChatViewBgImage(const Qel::Base::String& path, bool reload);
    Qel::Graphics::Bitmap* SetChatViewBgImage_Land(const Qel::Base::String& path, bool reload);

private:
    ChatResourceManager() = default;
    ~ChatResourceManager();
    Qel::Graphics::Bitmap* Load(Qel::Graphics::Bitmap*& cache, const Qel::Base::String& path, bool reload, bool land);

    static ChatResourceManager* instance_;
    Qel::Graphics::Bitmap* __pBg = nullptr;
    Qel::Graphics::Bitmap* __pBgLand = nullptr;
};
