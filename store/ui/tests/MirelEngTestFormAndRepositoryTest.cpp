// The engine test form fetching paid products and their thumbnails from the
// store server, and the resource repository's shared and decoded pictures.

#include <fstream>
#include <memory>
#include <string>

#include "tests/MirelShellTestSupport.h"

#include "devtest/CMirelEngTestForm.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::String;

namespace {

// Builds a successful reply listing P1 and P2. Their picture URLs, such as base/img/p1.png and
// base/img/p2.gif, must match the names the test registers with SetImage and the path it later
// looks for among the requests.
std::string Products(const std::string& base)
{
    std::string lists;
    for (int i = 1; i <= 2; ++i) {
        lists += "<list numValue=\"3\">\n<value name=\"productID\">P" + std::to_string(i) +
                 "</value>\n<value name=\"productName\">Product " + std::to_string(i) +
                 "</value>\n<value name=\"productImgUrl\">" + base + "/img/p" + std::to_string(i) +
                 (i == 1 ? ".png" : ".gif") + "</value>\n</list>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n"
           "<request id=\"2035\" name=\"paidProductList\" numParam=\"0\"/>\n"
           "<response id=\"2035\" name=\"paidProductList\" returnCode=\"0\" transactionId=\"1\">\n" + lists +
           "</response>\n</NorwendProtocol>\n";
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the picture's bytes unchanged. A file that cannot be opened gives an empty
    // string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(MirelShellTest, TheEngineTestFormListsPaidProductsWithThumbnails)
{
    SetReplyText("paidProductList", Products(server.BaseUrl()));
    std::string png = ReadBytes(std::string(MIREL_UI_RESOURCES) + "/rating_on.png");
    server.SetImage("p1.png", png);
    // Only the signature resembles a GIF, so this thumbnail cannot be decoded; Product 2 must be
    // listed all the same.
    server.SetImage("p2.gif", "GIF89a not really");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
        auto* form = new CMirelEngTestForm();
        // The port is set before Construct and TestGetList, so that the request goes through the
        // test's own agent.
        form->Engine()->GetBDConnection()->SetPorts(0, agent->Port());
        ASSERT_EQ(form->Construct(frame), E_SUCCESS);
        ASSERT_EQ(form->TestGetList(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetList()->GetItemCount() == 2; }));
        // Two items in the list say nothing about their pictures, so the loop also turns until the
        // second picture has been asked for.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (const auto& r : server.Requests())
                if (r.path == "/img/p2.gif") return true;
            return false;
        }));
        // A logged request only shows that the picture was asked for. The extra time lets its
        // answer reach the form before the screen is dumped and the form removed.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        Qel::Ui::UiDriver driver;
        std::string tree = driver.DumpTree();
        EXPECT_NE(tree.find("Product 1"), std::string::npos) << tree;
        EXPECT_NE(tree.find("Product 2"), std::string::npos) << tree;
        frame->RemoveControl(*form);
    }), E_SUCCESS);
    // Without this flag the loop would pass when no paidProductList request had been sent at all.
    bool asked = false;
    for (const auto& d : server.Documents())
        if (d.function == "paidProductList") {
            asked = true;
            EXPECT_NE(d.body.find("123456"), std::string::npos);
        }
    EXPECT_TRUE(asked);
}

TEST_F(MirelShellTest, TheRepositorySharesShippedPicturesAndDropsDamagedDownloads)
{
    ASSERT_EQ(RunStore([&] {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        ASSERT_NE(repository, nullptr);
        EXPECT_EQ(repository->BitmapById(12999), nullptr);
        EXPECT_EQ(repository->BitmapById(13103), nullptr);
        // Read after the failed lookups, so the baseline already holds whatever they added. The
        // two lookups of 13010 must then raise it by exactly one, which holds only if nothing
        // loaded that picture earlier in the run.
        int loads = repository->LoadCount();
        Qel::Graphics::Bitmap* first = repository->BitmapById(13010);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(repository->BitmapById(13010), first);
        EXPECT_EQ(repository->LoadCount(), loads + 1);
        EXPECT_EQ(repository->BitmapById(13064), nullptr);   // no picture of that id

        WriteFile("Home/Img/broken.png", "not a picture");
        EXPECT_EQ(repository->CreateBitmapN(String("/Home/Img/broken.png")), nullptr);
        EXPECT_FALSE(std::ifstream(HostPath("Home/Img/broken.png")).good());
        // The first call removed the damaged file, so this one covers a path with no file behind
        // it.
        EXPECT_EQ(repository->CreateBitmapN(String("/Home/Img/broken.png")), nullptr);
        WriteFile("Home/Img/good.png", ReadBytes(std::string(MIREL_UI_RESOURCES) + "/rating_off.png"));
        // The caller owns a bitmap from CreateBitmapN and frees it here, while the pointer from
        // BitmapById is shared and is not deleted by the test.
        std::unique_ptr<Qel::Graphics::Bitmap> good(repository->CreateBitmapN(String("/Home/Img/good.png")));
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->GetWidth(), 24);
    }), E_SUCCESS);
}
