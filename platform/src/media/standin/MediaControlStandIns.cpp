#include "Qel/Media/MediaControlStandIns.h"

#include <unistd.h>

#include <cctype>

#include <map>
#include <memory>
#include <mutex>

#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"

namespace Qel { namespace Media {

using Base::String;

namespace {

struct Setting {
    String fixture;
    std::vector<String> scripted;   // texts answered before copying again
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::map<int, Setting>& Settings() {
    static auto* settings = new std::map<int, Setting>();
    return *settings;
}

String ArgumentOf(const App::AppControlRequest& request, const char* key) {
    std::string prefix = std::string(key) + ":";
    for (const String& argument : request.arguments) {
        std::string text = argument.ToUtf8();
        if (text.rfind(prefix, 0) == 0) return String(text.substr(prefix.size()).c_str());
    }
    return String();
}

std::string ExtensionOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

// The first "<folder>/<stem>_<n><ext>" that does not exist yet.
String FreeName(const std::string& folder, const std::string& stem, const std::string& extension) {
    for (int n = 1;; ++n) {
        String candidate((folder + "/" + stem + "_" + std::to_string(n) + extension).c_str());
        if (!Io::File::IsFileExist(candidate)) return candidate;
    }
}

std::string FolderFor(const String& type) {
    std::string t = type.ToUtf8();
    if (t == "video" || t == "camcorder") return "/Media/Videos";
    if (t == "audio") return "/Media/Sounds";
    return "/Media/Images";
}

// The media folder a file of this extension belongs in.
std::string FolderOfFile(const std::string& path) {
    std::string extension = ExtensionOf(path);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* video : {".mp4", ".3gp", ".3g2", ".avi", ".mov", ".mkv"})
        if (extension == video) return "/Media/Videos";
    for (const char* sound : {".amr", ".mp3", ".wav", ".aac", ".m4a", ".ogg", ".wma"})
        if (extension == sound) return "/Media/Sounds";
    return "/Media/Images";
}

// Copies the fixture into the media folders and registers it.
App::AppControlAnswer CopyFixture(const App::AppControlRequest& request, const String& fixture, const char* stem) {
    App::AppControlAnswer answer;
    String target = FreeName(FolderFor(ArgumentOf(request, "type")), stem, ExtensionOf(fixture.ToUtf8()));
    Content::ContentManager manager;
    result r = manager.Construct();
    if (r == E_SUCCESS) {
        manager.CreateContent(fixture, target, false);
        r = GetLastResult();
    }
    answer.results = {String(r == E_SUCCESS ? App::APPCONTROL_RESULT_SUCCEEDED : App::APPCONTROL_RESULT_FAILED)};
    if (r == E_SUCCESS) answer.results.push_back(target);
    return answer;
}

// Cuts the centred square out of the picture and writes it as JPEG.
App::AppControlAnswer CropPicture(const App::AppControlRequest& request, const String& fixture) {
    App::AppControlAnswer answer;
    answer.results = {String(App::APPCONTROL_RESULT_FAILED)};
    String source = ArgumentOf(request, "path");
    if (source.IsEmpty()) source = fixture;
    Image image;
    image.Construct();
    std::unique_ptr<Graphics::Bitmap> picture(image.DecodeN(source, Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (picture == nullptr) return answer;
    int side = std::min(picture->GetWidth(), picture->GetHeight());
    Graphics::Rectangle square((picture->GetWidth() - side) / 2, (picture->GetHeight() - side) / 2, side, side);
    Graphics::Bitmap cropped;
    if (cropped.Construct(*picture, square) != E_SUCCESS) return answer;
    String target = FreeName("/Media/Images", "Cropped", ".jpg");
    if (image.EncodeToFile(cropped, IMG_FORMAT_JPG, target, false) != E_SUCCESS) return answer;
    answer.results = {String(App::APPCONTROL_RESULT_SUCCEEDED), target};
    return answer;
}

App::AppControlAnswer Answer(MediaControlStandIns::Kind kind, const App::AppControlRequest& request) {
    String fixture;
    {
        std::lock_guard<std::mutex> guard(Lock());
        Setting& setting = Settings()[kind];
        if (!setting.scripted.empty()) {
            App::AppControlAnswer scripted;
            scripted.results = {setting.scripted.front()};
            setting.scripted.erase(setting.scripted.begin());
            return scripted;
        }
        fixture = setting.fixture;
    }
    if (kind == MediaControlStandIns::IMAGE_CROP) return CropPicture(request, fixture);
    return CopyFixture(request, fixture, kind == MediaControlStandIns::CAMERA_CAPTURE ? "Camera" : "Picked");
}

void Register(MediaControlStandIns::Kind kind) {
    const wchar_t* id = App::APPCONTROL_CAMERA;
    const wchar_t* operation = App::OPERATION_CAPTURE;
    if (kind == MediaControlStandIns::MEDIA_PICK) {
        id = App::APPCONTROL_MEDIA;
        operation = App::OPERATION_PICK;
    } else if (kind == MediaControlStandIns::IMAGE_CROP) {
        id = App::APPCONTROL_PROVIDER_IMAGE_EDITOR;
        operation = App::APPCONTROL_OPERATION_CROP;
    }
    App::AppManager::GetInstance()->RegisterAppControlProvider(
        String(id), String(operation), [kind](const App::AppControlRequest& request) { return Answer(kind, request); });
}

}  // namespace

void MediaControlStandIns::Install(Kind kind, const String& fixturePath) {
    {
        std::lock_guard<std::mutex> guard(Lock());
        Settings()[kind] = Setting{fixturePath, {}};
    }
    Register(kind);
}

void MediaControlStandIns::ScriptNext(Kind kind, const String& resultText) {
    std::lock_guard<std::mutex> guard(Lock());
    Settings()[kind].scripted.push_back(resultText);
}

void MediaControlStandIns::ResolveFileAnswer(const App::AppControlRequest& request, App::AppControlAnswer& answer) {
    if (answer.results.size() < 2 || answer.results[0] != String(App::APPCONTROL_RESULT_SUCCEEDED)) return;
    std::string value = answer.results[1].ToUtf8();
    if (value.rfind("copy:", 0) != 0) return;
    // Of several fixtures, the first of the kind asked for ("type:").
    const std::string wanted = FolderFor(ArgumentOf(request, "type"));
    for (std::size_t i = 1; i < answer.results.size(); ++i) {
        std::string other = answer.results[i].ToUtf8();
        if (other.rfind("copy:", 0) == 0 && FolderOfFile(other) == wanted) {
            value = other;
            break;
        }
    }
    String fixture(value.substr(5).c_str());
    bool crop = request.appControlId == String(App::APPCONTROL_PROVIDER_IMAGE_EDITOR);
    const char* stem = request.appControlId == String(App::APPCONTROL_CAMERA) ? "Camera" : "Picked";
    answer = crop ? CropPicture(request, fixture) : CopyFixture(request, fixture, stem);
}

}}  // namespace Qel::Media
