/*
 * Wraps the platform's directory, file, SIM and registry calls for callers that want a plain value
 * or result. The typed registry functions share two templates, which fetch the registry through
 * the application instance and save it after a write. The folder functions list entries and remove
 * files, and ReplaceFile writes through a temporary file that takes the target's place only after
 * a complete write.
 */
#include "util/UtilFile.h"

#include <list>
#include <memory>

#include "Qel/App/AppRegistry.h"
#include "Qel/App/Application.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Telephony/SimInfo.h"
#include "util/Log.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "Util", __VA_ARGS__)

namespace Util {

namespace {

bool IsKeyNotFound(result r) { return r == E_KEY_NOT_FOUND || r == E_OBJ_NOT_FOUND; }

// Null when there is no application instance; GetValue then falls back to the default and SetValue
// returns false.
Qel::App::AppRegistry* Registry() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    return app ? app->GetAppRegistry() : nullptr;
}

template <typename T> T GetValue(const String& key, const T& defaultValue) {
    Qel::App::AppRegistry* registry = Registry();
    if (!registry) return defaultValue;
    T value{};
    result r = registry->Get(key, value);
    if (r == E_SUCCESS) return value;
    // The default is stored just for a missing key. After another error it is returned without a
    // write, so a value that could not be read is not overwritten.
    if (IsKeyNotFound(r) && registry->Add(key, defaultValue) == E_SUCCESS) registry->Save();
    return defaultValue;
}

template <typename T> bool SetValue(const String& key, const T& value) {
    Qel::App::AppRegistry* registry = Registry();
    if (!registry) return false;
    // The read serves to choose the call: the first write of a key goes through Add, later ones
    // through Set. The value read is dropped, and an error other than a missing key ends here
    // without a write.
    T scratch{};
    result r = registry->Get(key, scratch);
    if (r == E_SUCCESS)
        r = registry->Set(key, value);
    else if (IsKeyNotFound(r))
        r = registry->Add(key, value);
    else
        return false;
    if (r != E_SUCCESS) return false;
    return registry->Save() == E_SUCCESS;
}

}  // namespace

result DeleteAllFiles(String folder) {
    // One trailing slash is dropped because the loop adds its own: "/a/b/" becomes "/a/b", and a
    // file in it "/a/b/x".
    if (folder.EndsWith(String(u"/"))) folder.Remove(folder.GetLength() - 1, 1);
    Qel::Io::Directory dir;
    result r = dir.Construct(folder);
    std::unique_ptr<Qel::Io::DirEnumerator> entries(r == E_SUCCESS ? dir.ReadN() : nullptr);
    if (!entries) {
        LOG(LOG_TYPE_ERROR, "Directory create Failed...\n");
        return r;
    }
    while (entries->MoveNext() == E_SUCCESS) {
        Qel::Io::DirEntry e = entries->GetCurrentDirEntry();
        String name = e.GetName();
        bool normal = !e.IsDirectory();
        LOG(LOG_TYPE_DETAIL,
            "Directory entry -> %ls : IsDirectory=%d, IsSystemFile=%d, IsNomalFile=%d, IsReadOnly=%d, IsHidden=%d\n",
            name.GetPointer(), e.IsDirectory(), 0, normal, e.IsReadOnly(), e.IsHidden());
        if (e.IsDirectory() || e.IsHidden() || e.IsReadOnly() || !normal) continue;
        String path = folder + String(u"/") + name;
        // A file that cannot be removed is logged and the loop goes on, so the returned result
        // does not tell whether the folder is now empty.
        result removed = Qel::Io::File::Remove(path);
        if (removed == E_SUCCESS)
            LOG(LOG_TYPE_DETAIL, "Remove File OK:%ls\n", path.GetPointer());
        else
            LOG(LOG_TYPE_ERROR, "Remove File Error:%ls - error:%s\n", path.GetPointer(), GetErrorMessage(removed));
    }
    return r;
}

// Files are collected first and removed afterwards, so the listing is finished before the folder
// changes. Hidden and read-only files count here too, unlike in DeleteAllFiles. The removals are
// not checked: 0 says that the folder was listed.
int ManageFolder(String folder, int maxCount, int) {
    if (folder.IsEmpty()) return 1;
    Qel::Io::Directory dir;
    if (dir.Construct(folder) != E_SUCCESS) return 1;
    std::unique_ptr<Qel::Io::DirEnumerator> entries(dir.ReadN());
    if (!entries) return 1;

    struct Entry {
        String path;
        Qel::Base::DateTime date;
    };
    std::list<Entry> newestFirst;
    while (entries->MoveNext() == E_SUCCESS) {
        Qel::Io::DirEntry e = entries->GetCurrentDirEntry();
        if (e.GetName() == String(u".") || e.GetName() == String(u"..")) continue;
        String path = folder + String(u"/") + e.GetName();
        Qel::Io::FileAttributes attributes;
        if (Qel::Io::File::GetAttributes(path, attributes) != E_SUCCESS || attributes.IsDirectory()) continue;
        Qel::Base::DateTime date = attributes.GetDateTime();
        // Insertion keeps the list sorted from newest to oldest. Ticks of 10, 30 and 20 end as 30,
        // 20, 10; with a maxCount of 2 the positions 0 and 1 stay and the file with 10 is removed.
        // A maxCount of 0 removes them all.
        auto at = newestFirst.begin();
        while (at != newestFirst.end() && at->date.GetTicks() > date.GetTicks()) ++at;
        newestFirst.insert(at, Entry{path, date});
    }
    int position = 0;
    for (const Entry& e : newestFirst) {
        if (position++ >= maxCount) Qel::Io::File::Remove(e.path);
    }
    return 0;
}

int GetMccFromSIM() {
    Qel::Telephony::SimInfo sim;
    if (sim.Construct() != E_SUCCESS) return -1;
    return sim.GetMcc();
}

int GetRegValue(const String& key, int defaultValue) { return GetValue(key, defaultValue); }

String GetRegValue(const String& key, const String& defaultValue) { return GetValue(key, defaultValue); }

bool SetRegValue(const String& key, int value) { return SetValue(key, value); }

bool SetRegValue(const String& key, const String& value) { return SetValue(key, value); }

// On false, content may hold a part of the file, so use it just after true. A file of 40960 bytes
// arrives as 16384, 16384 and 8192.
bool ReadWholeFile(const String& path, std::string& content) {
    Qel::Io::File file;
    if (file.Construct(path, String(u"r")) != E_SUCCESS) return false;
    content.clear();
    char chunk[16 * 1024];
    int n;
    while ((n = file.Read(chunk, sizeof(chunk))) > 0) content.append(chunk, n);
    // The loop ends both at the end of the file and on an error, and the last result tells them
    // apart. Keep this check directly behind the loop, before any other platform call.
    return GetLastResult() == E_END_OF_FILE && !content.empty();
}

result ReplaceFile(const String& path, const std::string& content) {
    String temp = path + String(u".tmp");
    result r;
    {
        Qel::Io::File file;
        r = file.Construct(temp, String(u"w"), true);
        if (r == E_SUCCESS) r = file.Write(content.data(), static_cast<int>(content.size()));
        if (r == E_SUCCESS) r = file.Flush();
    }
    if (r == E_SUCCESS) r = Qel::Io::File::Replace(temp, path);
    if (r != E_SUCCESS) Qel::Io::File::Remove(temp);
    return r;
}

}  // namespace Util
