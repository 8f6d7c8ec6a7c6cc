// "media add <host file> <virtual path>" copies a file of the host machine
// into the application's folders and registers it; "media scan" registers
// the audio files of the sound folders and forgets rows whose file is gone.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Qel/Content/ContentManager.h"
#include "Qel/Host/HostEnvironment.h"
#include "content/ContentFiles.h"
#include "content/ContentIndex.h"
#include "content/MediaProbe.h"
#include "media/control/MediaCommand.h"

namespace Qel { namespace Content {

namespace {

constexpr const char* kSoundFolders[] = {"/Media/Sounds", "/Storagecard/Media/Sounds"};

std::string Failure(result r) { return std::string("error ") + GetErrorMessage(r); }

// Copies first and registers second, since both the info object and the sniffing need the file in
// place. r carries the first failure past the remaining steps down to the clean-up.
std::string AddCommand(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) return "error usage: media add <host file> <virtual path>";
    std::string targetHost;
    std::string key;
    result r = Internal::ResolveContentPath(Base::String(args[1].c_str()), true, targetHost, key);
    if (r != E_SUCCESS) return Failure(r);
    r = Internal::CopyToNewFile(args[0], targetHost);
    if (r != E_SUCCESS) return Failure(r);
    ContentManager manager;
    r = manager.Construct();
    ContentId id;
    if (r == E_SUCCESS) {
        OtherContentInfo other;
        r = other.Construct(Base::String(args[1].c_str()));
        if (r == E_SUCCESS) {
            // The kind comes from the bytes, not from the info used to name the file.
            Internal::ContentRecord& record = other.GetRecord();
            Internal::Container container;
            ContentType kind = CONTENT_TYPE_OTHER;
            // When the bytes cannot be read, the type that Construct gave the record stands.
            if (Internal::SniffFile(targetHost, container, kind) == E_SUCCESS) record.type = kind;
            id = manager.CreateContent(other);
            // CreateContent returns an id, so its failure shows only in the last result, which
            // must be read before another call replaces it.
            r = GetLastResult();
        }
    }
    // The copy was made by this command, so a failed registration takes it away again; otherwise a
    // second try would stop at E_FILE_ALREADY_EXIST.
    if (r != E_SUCCESS) {
        ::unlink(targetHost.c_str());
        return Failure(r);
    }
    return "ok " + id.ToString().ToUtf8();
}

// Handles each folder in two passes: rows whose file is gone are dropped, then the files on disk
// are walked and the unknown ones added. A folder that cannot be resolved is skipped and the other
// is still scanned.
std::string ScanCommand(const std::vector<std::string>& args) {
    if (!args.empty()) return "error usage: media scan";
    ContentManager manager;
    result r = manager.Construct();
    if (r != E_SUCCESS) return Failure(r);
    int added = 0;
    int removed = 0;
    for (const char* folder : kSoundFolders) {
        std::string folderHost;
        std::string folderKey;
        if (Internal::ResolveContentPath(Base::String(folder), false, folderHost, folderKey) != E_SUCCESS) continue;
        std::vector<std::pair<ContentId, std::string>> rows;
        // The added slash keeps a sibling such as Media/Sounds2 out of the result.
        if (Internal::ContentIndex::KeysUnder(folderKey + "/", rows) == E_SUCCESS) {
            std::string root = Host::GetHostRoot();
            for (const auto& [id, key] : rows) {
                struct stat info {};
                // Counted only when the row was really removed, so the report matches the index.
                if (::stat((root + "/" + key).c_str(), &info) != 0 && Internal::ContentIndex::Remove(id) == E_SUCCESS) {
                    ++removed;
                }
            }
        }
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(folderHost, error), end;
        for (; !error && walk != end; walk.increment(error)) {
            // is_regular_file follows symbolic links, so links need their own test to be left out.
            if (!walk->is_regular_file(error) || walk->is_symlink(error)) continue;
            std::string host = walk->path().string();
            Internal::Container container;
            ContentType kind = CONTENT_TYPE_OTHER;
            if (Internal::SniffFile(host, container, kind) != E_SUCCESS || kind != CONTENT_TYPE_AUDIO) continue;
            // The part below the folder is the same in all three names. With folderHost
            // /r/Media/Sounds, the file /r/Media/Sounds/a/b.mp3 leaves /a/b.mp3, which gives the
            // virtual path /Media/Sounds/a/b.mp3 and the key Media/Sounds/a/b.mp3.
            std::string virtualPath = std::string(folder) + host.substr(folderHost.size());
            Internal::ContentRecord existing;
            std::string key = folderKey + host.substr(folderHost.size());
            // Known files keep their row as it is, so a repeated scan adds nothing for them.
            if (Internal::ContentIndex::FindByKey(key, existing) == E_SUCCESS) continue;
            AudioContentInfo info;
            if (info.Construct(Base::String(virtualPath.c_str())) == E_SUCCESS) {
                manager.CreateContent(info);
                if (GetLastResult() == E_SUCCESS) ++added;
            }
        }
    }
    return "ok " + std::to_string(added) + " added " + std::to_string(removed) + " removed";
}

// Runs during static initialization, which is what makes the commands known; scan is added only if
// add was accepted.
const bool registered = Media::Internal::AddMediaSubcommand("add", "add <host file> <virtual path>", AddCommand) &&
                        Media::Internal::AddMediaSubcommand("scan", "scan", ScanCommand);

}  // namespace

}}  // namespace Qel::Content
