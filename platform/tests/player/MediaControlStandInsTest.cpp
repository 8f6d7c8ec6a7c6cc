// Camera, media picker and cropper stand-ins: copies into the media
// folders, scripted outcomes, and the same through appcontrols.txt.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/MediaControlStandIns.h"
#include "qeltest/QelTest.h"

using namespace Qel::App;
using Qel::Base::String;
using Qel::Media::MediaControlStandIns;

namespace {

// Keeps each answer of an app control as a list of UTF-8 strings: the outcome first, such as
// "Succeeded", then the path of the copy if there is one.
class Results : public IAppControlEventListener {
public:
    void OnAppControlCompleted(const String&, const String&, const Qel::Base::Collection::IList* pResultList) override {
        std::vector<std::string> list;
        // A null list is stored as an empty answer, so the wait in Ask() ends in that case too.
        // The cast relies on the elements being String objects.
        for (int i = 0; pResultList != nullptr && i < pResultList->GetCount(); ++i) {
            list.push_back(static_cast<const String*>(pResultList->GetAt(i))->ToUtf8());
        }
        answers.push_back(list);
    }
    std::vector<std::vector<std::string>> answers;
};

// Starts a control with the arguments and waits for its answer.
std::vector<std::string> Ask(const wchar_t* id, const wchar_t* operation, const std::vector<std::string>& arguments) {
    // Declared before the control, so it is destroyed after it; the listener stays valid for as
    // long as the control exists.
    Results results;
    std::unique_ptr<AppControl> control(AppManager::GetInstance()->FindAppControlN(String(id), String(operation)));
    // The failures come back as one-entry lists of their own, so a test that compares the answer
    // shows at which step it went wrong.
    if (control == nullptr) return {"not found"};
    // The list owns the String objects that the loop below creates with new, so they need no
    // delete here.
    Qel::Base::Collection::ArrayList list(Qel::Base::Collection::ElementOwnership::Owned);
    list.Construct();
    for (const std::string& a : arguments) list.Add(new String(a.c_str()));
    if (control->Start(&list, &results) != E_SUCCESS) return {"refused"};
    // The answer arrives through the main loop. Waiting inside this function keeps the argument
    // list and the listener alive until then.
    if (!qeltest::RunLoopUntil([&] { return !results.answers.empty(); })) return {"no answer"};
    return results.answers.front();
}

}  // namespace

class MediaControlStandInsTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        // Plain text is enough for the clip, because it is copied and compared byte for byte but
        // not decoded. The photo has to be a real JPEG, since cropping and Size() decode it.
        WriteFile("Home/fixtures/clip.3gp", "not really a clip");
        Qel::Graphics::Bitmap bitmap;
        // The sides differ on purpose for the crop: a 60x40 picture that comes back as 40x40 was
        // really cut, not just copied.
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(Qel::Graphics::Rectangle(0, 0, 60, 40)));
        Qel::Media::Image image;
        image.Construct();
        ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, Qel::Media::IMG_FORMAT_JPG, String("/Home/fixtures/photo.jpg"), true));
    }
    // Gives the decoded size as "40x40", or "none" when the file can't be decoded, so a missing or
    // broken picture fails the comparison without a null access.
    std::string Size(const std::string& path) {
        Qel::Media::Image image;
        image.Construct();
        std::unique_ptr<Qel::Graphics::Bitmap> b(image.DecodeN(String(path.c_str()), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        return b == nullptr ? "none" : std::to_string(b->GetWidth()) + "x" + std::to_string(b->GetHeight());
    }
};

// The steps build on one another: the numbers in the file names count up through the test, and the
// crop is given the first camera copy.
TEST_F(MediaControlStandInsTest, CopiesCropsAndScriptedOutcomes) {
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        EXPECT_EQ(std::vector<std::string>{"not found"}, Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}));
        MediaControlStandIns::Install(MediaControlStandIns::CAMERA_CAPTURE, String("/Home/fixtures/photo.jpg"));
        MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/fixtures/clip.3gp"));
        MediaControlStandIns::Install(MediaControlStandIns::IMAGE_CROP, String("/Home/fixtures/photo.jpg"));
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Images/Camera_1.jpg"}),
                  Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}));
        // The second capture gets the next number, so the first copy is not overwritten.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Images/Camera_2.jpg"}),
                  Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}));
        EXPECT_EQ(ReadFile("Home/fixtures/photo.jpg"), ReadFile("Media/Images/Camera_1.jpg"));
        // The folder follows the type asked for and the extension follows the fixture.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Videos/Picked_1.3gp"}),
                  Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:video", "selectionType:single"}));
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Images/Cropped_1.jpg"}),
                  Ask(APPCONTROL_PROVIDER_IMAGE_EDITOR, APPCONTROL_OPERATION_CROP,
                      {"type:image", "path:/Media/Images/Camera_1.jpg"}));
        // The crop is a square on the shorter side: 60x40 becomes 40x40.
        EXPECT_EQ("40x40", Size("/Media/Images/Cropped_1.jpg"));
        // Scripted outcomes queue up and serve one request each, in order. They answer with the
        // outcome alone, without a path, and the third request succeeds again.
        MediaControlStandIns::ScriptNext(MediaControlStandIns::CAMERA_CAPTURE, String("Canceled"));
        MediaControlStandIns::ScriptNext(MediaControlStandIns::CAMERA_CAPTURE, String("Failed"));
        EXPECT_EQ(std::vector<std::string>{"Canceled"}, Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}));
        EXPECT_EQ(std::vector<std::string>{"Failed"}, Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}));
        // Only the outcome is compared, which leaves open what number the copy gets after two
        // requests that made none.
        EXPECT_EQ("Succeeded", Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camera"}).at(0));
        // A fixture outside the host root is refused, and the answer says so.
        MediaControlStandIns::Install(MediaControlStandIns::MEDIA_PICK, String("/Home/../../etc/passwd"));
        // The refusal shows when the control is asked: a lone "Failed" with no path.
        EXPECT_EQ(std::vector<std::string>{"Failed"}, Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:image"}));
    }));
}

TEST_F(MediaControlStandInsTest, AppControlsFileCopiesFixtures) {
    // The fields of a line are the control, the operation, the outcome and the result. The star
    // matches the PICK operation used below, and the "copy:" entry is answered with the path of
    // the new copy, not with the fixture's own.
    WriteFile("appcontrols.txt",
              "qel.appcontrol.CAMERA|qel.appcontrol.operation.CAPTURE|Succeeded|copy:/Home/fixtures/photo.jpg\n"
              "qel.appcontrol.provider.imageeditor|qel.appcontrol.operation.crop|Succeeded|copy:/Home/fixtures/photo.jpg\n"
              "qel.appcontrol.MEDIA|*|Canceled\n");
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        // The camcorder request puts even a .jpg fixture into the Videos folder: the request
        // decides the folder, not the file.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Videos/Camera_1.jpg"}),
                  Ask(APPCONTROL_CAMERA, OPERATION_CAPTURE, {"type:camcorder", "maxRecordingSize:3072"}));
        // No path argument is passed here, so the picture to crop is the fixture named in the
        // file. It is still cut to a square, although its entry says "copy:".
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Images/Cropped_1.jpg"}),
                  Ask(APPCONTROL_PROVIDER_IMAGE_EDITOR, APPCONTROL_OPERATION_CROP, {"type:image"}));
        EXPECT_EQ("40x40", Size("/Media/Images/Cropped_1.jpg"));
        EXPECT_EQ(std::vector<std::string>{"Canceled"}, Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:image"}));
    }));
}

// A gallery of a photo and a clip in appcontrols.txt: each pick copies the
// fixture of the kind it asks for, whichever comes first on the line (a
// video pick was given the photo).
TEST_F(MediaControlStandInsTest, AGalleryOfSeveralFixturesGivesEachPickItsKind) {
    WriteFile("appcontrols.txt",
              "qel.appcontrol.MEDIA|qel.appcontrol.operation.PICK|Succeeded|copy:/Home/fixtures/photo.jpg|"
              "copy:/Home/fixtures/clip.3gp\n");
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        // The photo stands first on the line, so getting the .3gp shows that the choice went by
        // kind and not by position.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Videos/Picked_1.3gp"}),
                  Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:video", "selectionType:single"}));
        EXPECT_EQ(ReadFile("Home/fixtures/clip.3gp"), ReadFile("Media/Videos/Picked_1.3gp"));
        // The number is 1 again, because the copies are counted separately in each folder.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Images/Picked_1.jpg"}),
                  Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:image", "selectionType:single"}));
        // Comparing the bytes as well makes sure that the right fixture was copied, and not merely
        // named with the right extension.
        EXPECT_EQ(ReadFile("Home/fixtures/photo.jpg"), ReadFile("Media/Images/Picked_1.jpg"));
        // A kind the gallery lacks gets its first fixture, as one fixture always did.
        EXPECT_EQ((std::vector<std::string>{"Succeeded", "/Media/Sounds/Picked_1.jpg"}),
                  Ask(APPCONTROL_MEDIA, OPERATION_PICK, {"type:audio"}));
    }));
}
