// Pictures that did not come, through the fault proxy in front of the demo
// store's picture host: the banner's and one icon's, held past their bound,
// or cut before a byte or half-way. The featured tab shows without them; when its screen shows
// again (back from a product page, or the tab chosen again) every picture
// that missed is asked again, the banner's too, and each is drawn as it
// arrives, on a row that was drawn already without it (read off the screen).

#include <memory>
#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "form/MirelFormBase.h"
#include "forms/MirelFeaturedListForm.h"
#include "view/MirelViewManager.h"

#include "QelPeer/DemoStore.h"
#include "qeltest/FaultProxy.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Media/Image.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

const std::string kDemo = std::string(MIREL_UI_RESOURCES) + "/../../testing/peers/store-server/demo";

struct Rgb {
    int r = -1, g = -1, b = -1;
    bool Near(const Rgb& o) const
    {
        return r >= 0 && o.r >= 0 && std::abs(r - o.r) <= 12 && std::abs(g - o.g) <= 12 && std::abs(b - o.b) <= 12;
    }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

// The colour of a PNG file (a path of the host root, as the platform names
// it) at a point.
Rgb PixelOf(const std::string& png, int x, int y)
{
    Qel::Media::Image decoder;
    if (IsFailed(decoder.Construct())) return {};
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(
        decoder.DecodeN(String::FromUtf8(png), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    Qel::Graphics::BufferInfo info;
    if (!bitmap || IsFailed(bitmap->Lock(info)) || x >= info.width || y >= info.height) return {};
    const auto* row = static_cast<const unsigned char*>(info.pPixels) + y * info.pitch;
    const std::uint32_t word = reinterpret_cast<const std::uint32_t*>(row)[x];
    bitmap->Unlock();
    return {static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}

struct Fault {
    const char* mode;
    long imageBoundMs;   // the pictures' bound for the case (0: as shipped)
};

}  // namespace

class MirelPictureRetryTest : public MirelShellTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        // The featured tab's pictures on a host of their own, behind the proxy.
        const std::string base = "http://store.example", pictureBase = "http://pictures.example";
        for (const char* function : {"featuredProductList", "promotionBannerList"}) {
            std::string document = QelPeer::DemoStore::ReadReply(kDemo + "/replies/" + function + ".xml", base);
            for (std::size_t at = document.find(base + "/img/"); at != std::string::npos;
                 at = document.find(base + "/img/", at))
                document.replace(at, base.size(), pictureBase);
            server.SetReply(function, document);
        }
        qeltest::FaultProxyOptions http;
        http.http = true;
        pictures = std::make_unique<qeltest::FaultProxy>(server.Port(), http);
        // Only the banner and Lantern Keeper's icon fail: each is then the one
        // picture its row waits for.
        std::string hex;
        for (unsigned char c : std::string("_D-1.png")) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        ASSERT_TRUE(pictures->Started() && pictures->Match(hex) && pictures->Mode(GetParam().mode));
        Qel::Net::NetConnectionHost::MapEndpoint("pictures.example", 80, pictures->Port());
        CMirelEngInterface::SetImageRequestBound(GetParam().imageBoundMs);
        // An older Tide Clock is installed: the update row shows above the products.
        WriteFile("packages.txt", "demo.d-3|1|1.0.0|0\n");
        // The pictures as the demo serves them, where the decoder reads them.
        for (const char* name : {"banner_D-1.png", "icon_D-1.png"})
            WriteFile(std::string("Home/") + name, QelPeer::StoreServer::ReadFile(kDemo + "/images/" + name));
    }
    void TearDown() override
    {
        CMirelEngInterface::SetImageRequestBound(0);
        pictures.reset();
        MirelShellTest::TearDown();
    }
    static Qel::Ui::Controls::ListView* List()
    {
        return dynamic_cast<Qel::Ui::Controls::ListView*>(
            Qel::Ui::UiDriver().FindByName(String("IDC_STORE_LIST")));
    }
    // Where on the screen the banner row and the first product's icon lie.
    static void Places(Qel::Graphics::Point& banner, Qel::Graphics::Point& icon)
    {
        const Qel::Graphics::Rectangle list = List()->GetAbsoluteBounds();
        banner = Qel::Graphics::Point(list.x + 240, list.y + 53);
        // The banner row (106), the update row (100) when it shows, then
        // the first product's icon at 12, 10 in its row, 8 pixels in.
        auto* featured = dynamic_cast<MirelFeaturedListForm*>(Manager().CurrentForm());
        ASSERT_NE(featured, nullptr);
        icon = Qel::Graphics::Point(list.x + 20, list.y + 106 + (featured->UpdateRowShown() ? 100 : 0) + 18);
    }
    // The featured tab once its first pictures have failed.
    static void FeaturedWithoutItsPictures(qeltest::FaultProxy& pictures)
    {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("Lantern Keeper"); }, std::chrono::seconds(20)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return pictures.Stats().requestsTotal >= 2; }, std::chrono::seconds(20)));
        MirelFormBase* featured = Manager().CurrentForm();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return featured->ImageRequestsUnderWay() == 0; },
                                          std::chrono::seconds(20)));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
    }
    // The colour the screen shows at a point.
    Rgb ScreenPixel(int x, int y) const
    {
        if (IsFailed(Qel::Ui::UiDriver().SavePng(HostPath("Home/screen.png")))) return {};
        return PixelOf("/Home/screen.png", x, y);
    }
    void ExpectEveryPictureDrawn()
    {
        Qel::Graphics::Point banner, icon;
        ASSERT_NO_FATAL_FAILURE(Places(banner, icon));
        const Rgb bannerWanted = PixelOf("/Home/banner_D-1.png", 240, 53);
        const Rgb iconWanted = PixelOf("/Home/icon_D-1.png", 10, 10);
        Rgb bannerShown, iconShown;
        EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            bannerShown = ScreenPixel(banner.x, banner.y);
            iconShown = ScreenPixel(icon.x, icon.y);
            return bannerShown.Near(bannerWanted) && iconShown.Near(iconWanted);
        }, std::chrono::seconds(15)))
            << "banner " << bannerShown << " for " << bannerWanted << ", icon " << iconShown << " for " << iconWanted;
    }
    int Asked(const std::string& file) const
    {
        int n = 0;
        for (const auto& request : server.Requests()) n += request.path == "/img/" + file;
        return n;
    }

    std::unique_ptr<qeltest::FaultProxy> pictures;
};

TEST_P(MirelPictureRetryTest, AreAskedAgainAndDrawnWhenTheScreenShowsAgainFromAProductPage)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_NO_FATAL_FAILURE(FeaturedWithoutItsPictures(*pictures));
        // The icons' rows lie below the update row.
        ASSERT_TRUE(dynamic_cast<MirelFeaturedListForm*>(Manager().CurrentForm())->UpdateRowShown());
        const int bannerAsked = Asked("banner_D-1.png");
        ASSERT_TRUE(pictures->Mode("pass"));
        ASSERT_NE(OpenProduct("D-3"), nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        ExpectEveryPictureDrawn();
        EXPECT_GT(Asked("banner_D-1.png"), bannerAsked);
    }), E_SUCCESS);
}

TEST_P(MirelPictureRetryTest, AreAskedAgainAndDrawnWhenTheTabIsChosenAgain)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_NO_FATAL_FAILURE(FeaturedWithoutItsPictures(*pictures));
        ASSERT_TRUE(pictures->Mode("pass"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1004));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shows("Lantern Keeper"); }, std::chrono::seconds(20)));
        ExpectEveryPictureDrawn();
    }), E_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Faults, MirelPictureRetryTest,
                         ::testing::Values(Fault{"hold", 1500}, Fault{"cut 0", 0}, Fault{"cut 300", 0}),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             std::string name = info.param.mode;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
