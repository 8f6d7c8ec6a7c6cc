/*
 * Lays out a small application package below the test's host root, points the resource lookup at
 * it and checks which picture a name yields, or which result code stands beside a null. The
 * fixture writes the files before a test body runs; the bodies then ask one AppResource for
 * bitmaps and own what they get. The pictures under one name differ in size, so the width tells
 * which file was loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "Qel/App/AppResource.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "MediaTestRoot.h"

using namespace Qel::Graphics;
using Qel::App::AppResource;
using Qel::Base::String;

namespace {

class AppResourceBitmapTest : public MediaTest::HostRoot {
protected:
    void SetUp() override {
        HostRoot::SetUp();
        namespace fs = std::filesystem;
        // The package is a directory below the host root, so that secret.png can lie beside it:
        // ../ leads there, but it is outside the package.
        fs::path res = fs::path(Root()) / "package";
        fs::create_directories(res / "common");
        fs::create_directories(res / "screen-density-xhigh");
        fs::path images = MediaTest::FixtureDir();
        fs::copy_file(images / "rgba-4x3.png", res / "icon.png");
        fs::copy_file(images / "bubble.9.png", res / "screen-density-xhigh/icon.png");
        fs::copy_file(images / "rgb-3x2.bmp", res / "common/flag.bmp");
        fs::copy_file(images / "bubble.9.png", res / "common/bubble.9.png");
        // Text under a picture's name: the file is found, so the failure has to come from decoding
        // it.
        std::ofstream(res / "broken.png") << "no picture";
        std::ofstream(fs::path(Root()) / "secret.png") << "outside the package";
        Qel::Host::SetResourceRoot(res.string());
    }
    AppResource resources;
};

}  // namespace

TEST_F(AppResourceBitmapTest, PrefersTheHighDensityPicture) {
    std::unique_ptr<Bitmap> icon(resources.GetBitmapN(String("icon.png")));
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(6, icon->GetWidth());   // screen-density-xhigh/icon.png, not the 4 x 3 one
}

TEST_F(AppResourceBitmapTest, FindsNamesWithOrWithoutLeadingSlash) {
    for (const char* name : {"/common/flag.bmp", "common/flag.bmp"}) {
        std::unique_ptr<Bitmap> flag(resources.GetBitmapN(String(name)));
        ASSERT_NE(nullptr, flag) << name;
        EXPECT_EQ(3, flag->GetWidth());
    }
    // A nine-patch keeps its marker frame for the canvas to read.
    std::unique_ptr<Bitmap> bubble(resources.GetBitmapN(String("/common/bubble.9.png")));
    ASSERT_NE(nullptr, bubble);
    EXPECT_TRUE(bubble->IsNinePatchedBitmap());
}

TEST_F(AppResourceBitmapTest, MissingBrokenAndOutsideNamesGiveNullAndAResult) {
    struct Case {
        const char* name;
        result expected;
    } cases[] = {
        {"none.png", E_FILE_NOT_FOUND},
        {"broken.png", E_INVALID_FORMAT},
        {"../secret.png", E_ILLEGAL_ACCESS},
        {"", E_INVALID_ARG},
    };
    for (const Case& c : cases) {
        // Cleared first, so that a code left by the case before cannot pass for this one's.
        SetLastResult(E_SUCCESS);
        EXPECT_EQ(nullptr, resources.GetBitmapN(String(c.name))) << c.name;
        EXPECT_EQ(c.expected, GetLastResult()) << c.name << " " << GetErrorMessage(GetLastResult());
    }
}
