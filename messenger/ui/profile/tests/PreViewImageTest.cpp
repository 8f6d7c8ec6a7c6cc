// The profile picture preview through the UI driver: the picked file's
// type, the square thumbnail, and the own picture picked, cropped and
// uploaded (accepted, refused) with what then stands in the settings.
#include <string>
#include <tuple>

#include "InitConst.h"
#include "InitialApp.h"
#include "MediaFormFixture.h"
#include "MypageBase.h"
#include "PreViewImage.h"
#include "Qel/App/AppManager.h"
#include "Qel/Media/MediaControlStandIns.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "StringTable.h"
#include "VerifyTestFixture.h"

using Qel::Base::String;
using Qel::Media::MediaControlStandIns;

namespace {

// Every step of this chain is used unchecked, so it may only be called once the application, its
// frame and the inner frame exist.
Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }
// Gives an empty name while no form is current, so the RunLoopUntil conditions can poll it from
// the first moment without a null check.
std::string CurrentName() {
    return TheFrame()->GetCurrentForm() ? TheFrame()->GetCurrentForm()->GetName().ToUtf8() : "";
}

// Stands underneath the picture form, so that a form which closes itself has somewhere to return
// to. Its name is what the upload test waits for after an accepted picture.
class Below : public BaseForm {
public:
    bool Initialize() override {
        Construct(0);
        SetName("Below");
        return true;
    }
};

// The own picture's form over a form of its own, the queue open; null when
// it did not come on screen.
PreViewImage* OpenOwnPicture() {
    // The queue is started and the bottom form set before the picture form is pushed. Mode and
    // path are given before PushForm, and the path is read from InitConst::MYIMAGE at this moment,
    // so a test must set that first.
    InitialApp::IdentifyTaskManager();
    SingleTone::GetInstance()->StartQueue();
    BaseForm::InitStartForm(new Below());
    auto* form = new PreViewImage();
    form->StartForm(PreViewImage::MODE_OWN);
    form->SetImagePath(InitConst::MYIMAGE, String());
    BaseForm::PushForm(form);
    return qeltest::RunLoopUntil([] { return CurrentName() == PreViewImage::FORM_NAME; }) ? form : nullptr;
}

class PreViewImageTest : public parlotest::VerifyTestFixture {
protected:
    void SetUp() override {
        VerifyTestFixture::SetUp();
        qeltest::RunShell("cp -r " PARLO_RES_DIR "/. '" + Root() + "/Res/'");
        // Writes a binary PPM by hand and pipes it through cjpeg, so no picture files need to be
        // shipped. Each pixel repeats one value, (x * 7 + y) % 256, three times. The two shapes
        // make the width the longer side once and the height once.
        for (auto [name, w, h] : {std::tuple{"wide.jpg", 600, 400}, std::tuple{"tall.jpg", 400, 600}})
            qeltest::RunShell("mkdir -p '" + HostPath("Home/fixtures") + "' && python3 -c \"import sys; "
                              "sys.stdout.buffer.write(b'P6 " + std::to_string(w) + " " + std::to_string(h) +
                              " 255\\n' + bytes((x * 7 + y) % 256 for y in range(" + std::to_string(h) +
                              ") for x in range(" + std::to_string(w) + ") for _ in range(3)))\" | cjpeg > '" +
                              HostPath(std::string("Home/fixtures/") + name) + "'");
        // This is static state that an accepted upload overwrites, so each test starts from the
        // same path again.
        InitConst::MYIMAGE = "/setting/parlo_message_photo_id.png";
    }
    // djpeg's output starts with the lines P6, "400 400" and 255, so line two is the size. The
    // first 20 bytes are enough to hold it. A missing or unreadable file gives an empty string,
    // which the tests use to say that no picture is there.
    std::string JpegSize(const std::string& file) {
        return qeltest::RunShell("djpeg -pnm '" + HostPath(file) + "' 2>/dev/null | head -c 20 | sed -n 2p");
    }
};

// None of these files is created, so the type has to come from the name alone, whatever the case
// of its letters. A refused name leaves the content type empty.
TEST_F(PreViewImageTest, OnlyJpegGifAndPngFilesPass) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {{"/Media/Images/A.JPEG", "image/jpeg"}, {"/x/b.jpg", "image/jpeg"}, {"c.gif", "image/gif"},
                 {"d.Png", "image/png"}, {"e.bmp", ""}, {"/x/noext", ""}};
    for (const Case& c : cases) {
        // A new form for each case keeps the type found for one path from showing up in the next.
        PreViewImage form;
        EXPECT_EQ(form.ImageTypeCheck(String(c.path)), *c.type != 0) << c.path;
        EXPECT_EQ(form.GetContentType().ToUtf8(), c.type) << c.path;
    }
}

TEST_F(PreViewImageTest, TheThumbnailIsTheCentredSquare) {
    qeltest::RunShell("mkdir -p '" + HostPath("Home/MypageImage") + "'");
    for (const char* name : {"wide.jpg", "tall.jpg"}) {
        PreViewImage form;
        ASSERT_TRUE(form.MakeCropImage(String("/Home/fixtures/") + String(name))) << name;
        // The shorter side decides: 600x400 and 400x600 both give 400x400. Only the size is
        // checked here, not which part of the picture was kept.
        EXPECT_EQ(JpegSize("Home/MypageImage/MyCropSquareImage.jpg2"), "400 400") << name;
    }
}

TEST_F(PreViewImageTest, APickedPictureIsCroppedUploadedAndBecomesTheOwnPicture) {
    MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/wide.jpg"));
    MediaControlStandIns::Install(MediaControlStandIns::IMAGE_CROP, String("/Home/fixtures/wide.jpg"));
    // The refusal has to come first. The accepted round changes MYIMAGE and leaves both picture
    // files behind, and the checks for 500 expect neither.
    for (int status : {500, 200}) {
        Reply("/profileimage", "", status);
        OnMainLoop(false, [&] {
            PreViewImage* form = OpenOwnPicture();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->GetPreviewPath().ToUtf8(), PreViewImage::NO_IMAGE_PATH);   // the default photo
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_NE(form->GetOptionPopup(), nullptr);
            EXPECT_EQ(form->GetItemCount(), 3);
            ASSERT_EQ(driver.ChooseListItem(*driver.FindByName(String("IDC_PREVIEW_OPTIONS")), 1), E_SUCCESS);
            // One wait covers picking, cropping and the server's answer, hence the longer limit.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetMessagePopup() != nullptr; },
                                              std::chrono::seconds(30)));
            EXPECT_EQ(form->GetContentType().ToUtf8(), "image/jpeg");
            if (status == 200) {
                // Only an accepted picture closes the form. After a refusal the message goes away
                // and the picture form stays current.
                EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentName() == "Below"; }, std::chrono::seconds(30)));
            } else {
                EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form->GetMessagePopup() == nullptr; }));
                EXPECT_EQ(CurrentName(), PreViewImage::FORM_NAME);
            }
        });
        EXPECT_EQ(InitConst::MYIMAGE.ToUtf8(), status == 200 ? PreViewImage::CROP_IMAGE_PATH
                                                             : "/setting/parlo_message_photo_id.png");
        // MakeCropImage writes the name ending in jpg2; the name without the 2 is expected only
        // once the server has accepted. The cropped file is 600x400 here, so its square is
        // 400x400.
        EXPECT_EQ(JpegSize("Home/MypageImage/MyCropSquareImage.jpg"), status == 200 ? "400 400" : "") << status;
        EXPECT_EQ(JpegSize("Home/MypageImage/MyCropImage.jpg").empty(), status != 200) << status;
        std::string calls = emulator_->Requests();
        EXPECT_NE(calls.find("/profileimage"), std::string::npos);
    }
}

// The phone without the gallery, or with the gallery but without the
// picture editor's crop: the step that has no provider is told as not
// available (the notice), nothing is uploaded and the own picture stays.
TEST_F(PreViewImageTest, APickOrCropThePhoneCannotDoIsToldNotAvailable) {
    // The fixture loads no string table for this test, so the one text that is compared is set by
    // hand.
    StringTable::ms_this.SetString("IDS_APPCONTROL_NOT_AVAILABLE", "Not available");
    for (bool gallery : {false, true}) {
        SCOPED_TRACE(gallery ? "no crop" : "no gallery");
        // Drops the providers installed by an earlier test or round, so that each round has just
        // the ones it installs itself.
        Qel::App::AppManager::GetInstance()->Reset();
        if (gallery) MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/wide.jpg"));
        OnMainLoop(false, [&] {
            PreViewImage* form = OpenOwnPicture();
            ASSERT_NE(form, nullptr);
            // Must exist before the tap, or the notice could come up without being recorded.
            parlotest::BoxWatcher boxes;
            Qel::Ui::UiDriver driver;
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
            ASSERT_EQ(driver.ChooseListItem(*driver.FindByName(String("IDC_PREVIEW_OPTIONS")), 1), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.boxes.empty(); }, std::chrono::seconds(30)));
            // The whole list is compared, so a second box would fail the test as well.
            EXPECT_EQ(boxes.boxes, std::vector<std::string>{"|Not available|3000"});
            EXPECT_EQ(CurrentName(), PreViewImage::FORM_NAME);
        });
        EXPECT_EQ(InitConst::MYIMAGE.ToUtf8(), "/setting/parlo_message_photo_id.png");
        EXPECT_EQ(emulator_->Requests().find("/profileimage"), std::string::npos);
    }
    // A failed ASSERT inside the lambda leaves only the lambda, so this clearing of shared state
    // is still reached.
    Qel::App::AppManager::GetInstance()->Reset();
    StringTable::ms_this.Clear();
}

}  // namespace
