#pragma once
// The package resources of the running application, read at run time from
// the resource folder (Qel::Host::GetResourceRoot()).
//
// Texts: "strings.ini" in the resource folder, then, when a language is
// set, "strings/<language>.ini" over it. One "IDS_NAME=text" per line in
// UTF-8; lines starting with '#' or ';' and blank lines are ignored; in the
// text "\n", "\t" and "\\" stand for a line break, a tab and a backslash.
// The table is loaded on first use. Bitmaps come from the same folder
// (GetBitmapN, provided by the graphics layer). Owned by the application;
// main thread.

#include <string>
#include <unordered_map>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Graphics { class Bitmap; } }

namespace Qel { namespace App {

class AppResource : public Base::Object {
public:
    AppResource();
    ~AppResource() override;

    // The running application's resources (null outside an application).
    static AppResource* GetInstance();

    // E_OBJ_NOT_FOUND (out cleared) when the id has no text.
    result GetString(const Base::String& resourceId, Base::String& out);
    // A new bitmap decoded from the named image file of the resource
    // folder, or null with the last result set. Caller deletes it.
    Graphics::Bitmap* GetBitmapN(const Base::String& imageFileName);

    // Host side: the language whose table overrides the default one
    // (empty for none); reloads on next use.
    void SetLanguage(const std::string& language);
    // Forgets the loaded table (after the files changed).
    void Reload();

private:
    void EnsureLoaded();
    void LoadFile(const std::string& path);

    bool loaded_ = false;
    std::string language_;
    // The texts as written in the files: unescaped and converted when asked for.
    std::unordered_map<std::string, std::string> texts_;
};

}}  // namespace Qel::App
