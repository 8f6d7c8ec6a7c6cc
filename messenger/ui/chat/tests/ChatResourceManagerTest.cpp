// The chat pictures' cache: the table loaded once per picture, and the
// chat background with its fall-backs for a lost own picture and a bad
// built-in path.
#include <string>

#include "ChatResourceManager.h"
#include "ChatScreenFixture.h"
#include "InitConst.h"
#include "QMRImageConverter.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;

namespace {

// The colour of the middle pixel, to tell the two built-in backgrounds apart.
std::uint32_t Middle(const Bitmap* bitmap) {
    Qel::Graphics::Color colour;
    if (bitmap == nullptr || bitmap->GetPixel(bitmap->GetWidth() / 2, bitmap->GetHeight() / 2, colour) != E_SUCCESS)
        return 0;
    return colour.GetRGB32();
}

class ChatResourceManagerTest : public chatscreen::ChatScreenTest {
protected:
    void TearDown() override {
        ChatResourceManager::DeleteSelf();
        InitConst::CHANGE_SKIN = 1;
        InitConst::CHANGE_SKINPATH = String(ChatResourceManager::DEFAULT_BG);
        InitConst::CHANGE_SKINPATH_LAND = String(ChatResourceManager::DEFAULT_BG_LAND);
        ChatScreenTest::TearDown();
    }
    static std::uint32_t Resource(const char* path) {
        std::unique_ptr<Bitmap> bitmap(QMRImageConverter::GetResourceBitmapN(String(path)));
        return Middle(bitmap.get());
    }
};

TEST_F(ChatResourceManagerTest, EveryTablePictureLoadsOnceAndStaysCached) {
    Run(false, [&](DbManager*) {
        for (int i = 0; i < ChatResourceManager::IMAGE_COUNT; ++i)
            EXPECT_NE(ChatResourceManager::GetResourceBitmap(i), nullptr) << i;
        EXPECT_EQ(ChatResourceManager::GetResourceBitmap(7), ChatResourceManager::GetResourceBitmap(7));
        EXPECT_EQ(ChatResourceManager::GetImagePath(22)->ToUtf8(),
                  "/common/Processing/middle/parlo_processing_ani_00.png");
        EXPECT_EQ(ChatResourceManager::GetImagePath(38)->ToUtf8(), "/chat/icon/parlo_default_icon_unsupport.png");
        EXPECT_EQ(ChatResourceManager::GetResourceBitmap(-1), nullptr);
        EXPECT_EQ(ChatResourceManager::GetResourceBitmap(39), nullptr);
    });
}

TEST_F(ChatResourceManagerTest, BackgroundsFallBackAndStayUntilReloaded) {
    Run(false, [&](DbManager*) {
        const std::uint32_t first = Resource(ChatResourceManager::DEFAULT_BG);
        const std::uint32_t second = Resource(ChatResourceManager::DEFAULT_BG_2);
        ASSERT_NE(first, second);
        // Built-in skin 2 with a path that is no resource.
        InitConst::CHANGE_SKIN = 2;
        Bitmap* held = ChatResourceManager::SetChatViewBgImage(String("/common/missing.png"), false);
        EXPECT_EQ(Middle(held), second);
        // Held: the settings changing meanwhile do not matter without reload.
        InitConst::CHANGE_SKIN = 1;
        EXPECT_EQ(ChatResourceManager::SetChatViewBgImage(String(ChatResourceManager::DEFAULT_BG), false), held);
        // The user's own picture, deleted: the first built-in one, the path reset.
        InitConst::CHANGE_SKIN = 0;
        InitConst::CHANGE_SKINPATH = "/Home/gone.jpg";
        Bitmap* own = ChatResourceManager::SetChatViewBgImage(InitConst::CHANGE_SKINPATH, true);
        EXPECT_EQ(Middle(own), first);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH.ToUtf8(), ChatResourceManager::DEFAULT_BG);
        InitConst::CHANGE_SKINPATH_LAND = "/Home/gone_h.jpg";
        EXPECT_NE(ChatResourceManager::SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, false), nullptr);
        EXPECT_EQ(InitConst::CHANGE_SKINPATH_LAND.ToUtf8(), ChatResourceManager::DEFAULT_BG_LAND);
        // A reload of a built-in skin whose resource is missing gives none.
        InitConst::CHANGE_SKIN = 1;
        EXPECT_EQ(ChatResourceManager::SetChatViewBgImage(String("/common/missing.png"), true), nullptr);
    });
}

}  // namespace
