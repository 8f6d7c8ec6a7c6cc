#include "ChatResourceManager.h"

#include "InitConst.h"
#include "QMRImageConverter.h"
#include "Qel/Graphics/Bitmap.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;

const char* const ChatResourceManager::DEFAULT_BG = "/common/Parlo_message_bg_01.png";
const char* const ChatResourceManager::DEFAULT_BG_2 = "/common/Parlo_message_bg_02.png";
const char* const ChatResourceManager::DEFAULT_BG_LAND = "/common/Parlo_message_bg_01_h.png";
const char* const ChatResourceManager::DEFAULT_BG_LAND_2 = "/common/Parlo_message_bg_02_h.png";

ChatResourceManager* ChatResourceManager::instance_ = nullptr;

ChatResourceManager* ChatResourceManager::GetInstance() {
    if (instance_ == nullptr) instance_ = new ChatResourceManager();
    return instance_;
}

void ChatResourceManager::DeleteSelf() {
    delete instance_;
    instance_ = nullptr;
}

ChatResourceManager::~ChatResourceManager() {
    delete __pBg;
    delete __pBgLand;
}

Bitmap* ChatResourceManager::Load(Bitmap*& cache, const String& path, bool reload, bool land) {
    int skin = InitConst::CHANGE_SKIN;
    if (reload) {
        delete cache;
        cache = nullptr;
    } else if (cache != nullptr) {
        return cache;
    }
    if (skin != 0) {
        cache = QMRImageConverter::GetResourceBitmapN(path);
        if (cache == nullptr && !reload) {
            const char* builtIn = skin == 2 ? (land ? DEFAULT_BG_LAND_2 : DEFAULT_BG_2) : (land ? DEFAULT_BG_LAND : DEFAULT_BG);
            cache = QMRImageConverter::GetResourceBitmapN(String(builtIn));
        }
        return cache;
    }
    cache = QMRImageConverter::GetNonScaleBitmapHomeN(path);
    if (cache == nullptr) {
        const char* first = land ? DEFAULT_BG_LAND : DEFAULT_BG;
        cache = QMRImageConverter::GetResourceBitmapN(String(first));
        (land ? InitConst::CHANGE_SKINPATH_LAND : InitConst::CHANGE_SKINPATH) = String(first);
    }
    return cache;
}

Bitmap* ChatResourceManager::SetChatViewBgImage(const String& path, bool reload) {
    return Load(__pBg, path, reload, false);
}

Bitmap* ChatResourceManager::SetChatViewBgImage_Land(const String& path, bool reload) {
    return Load(__pBgLand, path, reload, true);
}
