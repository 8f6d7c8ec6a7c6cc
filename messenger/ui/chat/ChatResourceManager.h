#pragma once
// The chat screens' shared pictures, cached for the process: a fixed table
// of resource pictures (input field, bubbles, progress bar, attachment
// icons, processing frames, default pictures), loaded on first use, and the
// chat background for portrait and landscape, kept until reloaded. Skin 0
// is a picture of the user's (a file, shown unscaled); other skin numbers
// are built-in resources. The cache owns every picture it hands out.

#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

class ChatResourceManager {
public:
    static constexpr int IMAGE_COUNT = 39;
    // Indices of the table.
    enum Image {
        IMG_INPUT_BG = 0, IMG_INPUT = 1, IMG_EMO_BTN = 2, IMG_EMO_BTN_PRESS = 3, IMG_SEND_BTN_FOCUS = 4,
        IMG_SEND_BTN = 5, IMG_SEND_BTN_PRESS = 6, IMG_MESSAGE_SENT = 7, IMG_MESSAGE_RECEIVED = 8,
        IMG_MESSAGE_INDEX_BG = 9, IMG_TIME_BG = 10, IMG_PROGRESS_BG = 11, IMG_PROGRESS_BAR = 12,
        IMG_PROGRESS_MORE = 13, IMG_PROGRESS_MORE_PRESS = 14, IMG_PROGRESS_CANCEL = 15,
        IMG_PROGRESS_CANCEL_PRESS = 16, IMG_ATTACH_BG = 17, IMG_CONTACTS = 18, IMG_CALENDAR = 19, IMG_VIDEO = 20,
        IMG_VOICE = 21, IMG_PROCESSING_FIRST = 22, IMG_CALLER_ID = 32, IMG_BG_1 = 33, IMG_BG_2 = 34,
        IMG_GROUP_CHAT_BG = 35, IMG_DEFAULT_GEO_TAG = 36, IMG_DEFAULT_IMAGES = 37, IMG_DEFAULT_UNSUPPORTED = 38,
    };
    static const char* const DEFAULT_BG, *const DEFAULT_BG_2, *const DEFAULT_BG_LAND, *const DEFAULT_BG_LAND_2;

    // Made, with its table, on first call.
    static ChatResourceManager* GetInstance();
    static void DeleteSelf();
    // Fills the table of resource paths.
    static result Construct();
    // The cached picture of the index (0 to 38), loaded on first use; null
    // for another index or a picture that cannot be loaded.
    static Qel::Graphics::Bitmap* GetResourceBitmap(int index);
    static const Qel::Base::String* GetImagePath(int index);

    // The portrait background (cached; reload replaces it from path). Null
    // when none could be loaded.
    static Qel::Graphics::Bitmap* SetChatViewBgImage(const Qel::Base::String& path, bool reload);
    static Qel::Graphics::Bitmap* SetChatViewBgImage_Land(const Qel::Base::String& path, bool reload);

private:
    ChatResourceManager() = default;
    virtual ~ChatResourceManager();
    static Qel::Graphics::Bitmap* Load(Qel::Graphics::Bitmap*& cache, const Qel::Base::String& path, bool reload,
                                       bool land);

    static ChatResourceManager* instance;
    static Qel::Base::String* pImgStr[IMAGE_COUNT];
    static Qel::Graphics::Bitmap* pImageBox[IMAGE_COUNT];
    static Qel::Graphics::Bitmap* pChangeSkinImage;
    static Qel::Graphics::Bitmap* pChangeSkinImage_Land;
    static int changeSkin_check;
};
