#pragma once
// Stand-ins of the camera (CAMERA / CAPTURE), the media picker (MEDIA /
// PICK) and the picture cropper (image-editor provider / crop): other
// applications on a handset, here providers of AppManager. A start copies a
// configured fixture into the media folders ("/Media/Images", "/Media/Videos"
// or "/Media/Sounds", by the "type:" argument), registers it in the media
// store and answers "Succeeded" and the copy's path; the cropper cuts the
// centred square out of the picture named by its "path:" argument (or the
// fixture) and writes it as "/Media/Images/Cropped_<n>.jpg". Copies go
// through the path mapping.
//
// Configured in process (Install, ScriptNext), or in "<host root>/
// appcontrols.txt" with "copy:<virtual path of the fixture>" as the value:
//   qel.appcontrol.CAMERA|qel.appcontrol.operation.CAPTURE|Succeeded|copy:/Home/fixtures/photo.jpg
// Lines answering "Canceled" or "Failed" script those outcomes as usual.

#include <string>
#include <vector>

#include "Qel/Base/String.h"

namespace Qel { namespace App { struct AppControlRequest; struct AppControlAnswer; } }

namespace Qel { namespace Media {

class MediaControlStandIns {
public:
    enum Kind { CAMERA_CAPTURE, MEDIA_PICK, IMAGE_CROP };

    // Registers the stand-in of the kind with the fixture it copies.
    static void Install(Kind kind, const Base::String& fixturePath);
    // The next start of the kind answers this text ("Canceled", "Failed")
    // alone; later starts copy again.
    static void ScriptNext(Kind kind, const Base::String& resultText);

    // Used by AppManager for appcontrols.txt answers: a "copy:<path>" value
    // becomes the copy's path (the answer fails when the copy does).
    static void ResolveFileAnswer(const App::AppControlRequest& request, App::AppControlAnswer& answer);
};

}}  // namespace Qel::Media
