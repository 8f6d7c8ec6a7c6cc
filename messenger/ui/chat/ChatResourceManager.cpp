#include "ChatResourceManager.h"

#include <cstdio>

#include "InitConst.h"
#include "QMRImageConverter.h"
#include "Qel/Graphics/Bitmap.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;

const char* const ChatResourceManager::DEFAULT_BG = "/common/Parlo_message_bg_01.png";
const char* const ChatResourceManager::DEFAULT_BG_2 = "/common/Parlo_message_bg_02.png";
const char* const ChatResourceManager::DEFAULT_BG_LAND = "/common/Parlo_message_bg_01_h.png";
const char* const ChatResourceManager::DEFAULT_BG_LAND_2 = "/common/Parlo_message_bg_02_h.png";

ChatResourceManager* ChatResourceManager::instance = nullptr;
String* ChatResourceManager::pImgStr[IMAGE_COUNT] = {};
Bitmap* ChatResourceManager::pImageBox[IMAGE_COUNT] = {};
Bitmap* ChatResourceManager::pChangeSkinImage = nullptr;
Bitmap* ChatResourceManager::pChangeSkinImage_Land = nullptr;
int ChatResourceManager::changeSkin_check = 1;

namespace {

const char* const kImages[] = {
    "/chat/chat_view/parlo_input_bg.9.png",
    "/chat/chat_view/parlo_input.9.png",
    "/chat/chat_view/parlo_input_emo_btn.png",
    "/chat/chat_view/parlo_input_emo_btn_press.png",
    "/chat/chat_view/parlo_input_send_btn_focus.png",
    "/chat/chat_view/parlo_input_send_btn.png",
    "/chat/chat_view/parlo_input_send_btn_press.png",
    "/chat/chat_view/parlo_message_sent.9.png",
    "/chat/chat_view/parlo_message_received.9.png",
    "/chat/chat_view/parlo_message_index_bg.9.png",
    "/chat/chat_view/parlo_time_bg.9.png",
    "/chat/chat_view/parlo_value_progress_bg.9.png",
    "/chat/chat_view/parlo_value_progress_bar.9.png",
    "/chat/chat_view/parlo_progress_more.png",
    "/chat/chat_view/parlo_progress_more_press.png",
    "/chat/chat_view/parlo_progress_cancel.png",
    "/chat/chat_view/parlo_progress_cancel_press.png",
    "/chat/icon/parlo_message_attach_bg.png",
    "/chat/icon/parlo_message_contacts.png",
    "/chat/icon/parlo_message_calendar.png",
    "/chat/icon/parlo_message_video.png",
    "/chat/icon/parlo_message_voice.png",
};
// Indices 22-31: the processing animation's frames; then these.
const char* const kTail[] = {
    "/chat/common/qmr_caller_id.png",
    "/common/Parlo_message_bg_01.png",
    "/common/Parlo_message_bg_02.png",
    "/chat/chat_view/parlo_group_chat_bg.9.png",
    "/chat/icon/parlo_default_icon_geo_tag.png",
    "/chat/icon/parlo_default_icon_images.png",
    "/chat/icon/parlo_default_icon_unsupport.png",
};

}  // namespace

ChatResourceManager* ChatResourceManager::GetInstance() {
    if (instance == nullptr) {
        instance = new ChatResourceManager();
        Construct();
    }
    return instance;
}

void ChatResourceManager::DeleteSelf() {
    delete instance;
    instance = nullptr;
}

ChatResourceManager::~ChatResourceManager() {
    for (int i = 0; i < IMAGE_COUNT; ++i) {
        delete pImageBox[i];
        delete pImgStr[i];
        pImageBox[i] = nullptr;
        pImgStr[i] = nullptr;
    }
    delete pChangeSkinImage;
    delete pChangeSkinImage_Land;
    pChangeSkinImage = pChangeSkinImage_Land = nullptr;
}

result ChatResourceManager::Construct() {
    int next = 0;
    auto put = [&](const String& path) {
        delete pImgStr[next];
        pImgStr[next++] = new String(path);
    };
    for (const char* path : kImages) put(String(path));
    for (int frame = 0; frame < 10; ++frame) {
        char path[64];
        std::snprintf(path, sizeof path, "/common/Processing/middle/parlo_processing_ani_%02d.png", frame);
        put(String(path));
    }
    for (const char* path : kTail) put(String(path));
    return E_SUCCESS;
}

const String* ChatResourceManager::GetImagePath(int index) {
    GetInstance();
    return index >= 0 && index < IMAGE_COUNT ? pImgStr[index] : nullptr;
}

Bitmap* ChatResourceManager::GetResourceBitmap(int index) {
    const String* path = GetImagePath(index);
    if (path == nullptr) return nullptr;
    Bitmap*& cached = pImageBox[index];
    if (cached != nullptr && (cached->GetWidth() < 0 || cached->GetHeight() < 0)) {
        delete cached;
        cached = nullptr;
    }
    if (cached == nullptr) cached = QMRImageConverter::GetResourceBitmapN(*path);
    return cached;
}

Bitmap* ChatResourceManager::Load(Bitmap*& cache, const String& path, bool reload, bool land) {
    GetInstance();
    changeSkin_check = InitConst::CHANGE_SKIN;
    const bool own = changeSkin_check == 0;
    const char* first = land ? DEFAULT_BG_LAND : DEFAULT_BG;
    String& savedPath = land ? InitConst::CHANGE_SKINPATH_LAND : InitConst::CHANGE_SKINPATH;
    if (reload) {
        delete cache;
        cache = nullptr;
        if (!own) return cache = QMRImageConverter::GetResourceBitmapN(path);
        cache = QMRImageConverter::GetBitmapChangeSkinN(path);
    } else {
        if (cache != nullptr) return cache;
        if (!own) {
            cache = QMRImageConverter::GetResourceBitmapN(path);
            if (cache == nullptr) {
                const char* builtIn = changeSkin_check == 2 ? (land ? DEFAULT_BG_LAND_2 : DEFAULT_BG_2) : first;
                cache = QMRImageConverter::GetResourceBitmapN(String(builtIn));
            }
            return cache;
        }
        cache = land ? QMRImageConverter::GetBitmapChangeSkinN(path) : QMRImageConverter::GetNonScaleBitmapHomeN(path);
    }
    if (cache == nullptr) {
        // The user's picture is gone: the first built-in background.
        cache = QMRImageConverter::GetResourceBitmapN(String(first));
        savedPath = String(first);
    }
    return cache;
}

Bitmap* ChatResourceManager::SetChatViewBgImage(const String& path, bool reload) {
    return Load(pChangeSkinImage, path, reload, false);
}

Bitmap* ChatResourceManager::SetChatViewBgImage_Land(const String& path, bool reload) {
    return Load(pChangeSkinImage_Land, path, reload, true);
}
