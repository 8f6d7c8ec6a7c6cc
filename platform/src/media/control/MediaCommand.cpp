/*
 * Keeps one process-wide table of media sub-commands and routes the control channel's "media" verb
 * to them. Adding a sub-command fills the table and registers RunMedia, which looks up the first
 * word and hands the remaining words to the stored handler. With no word, or an unknown one, the
 * answer is a usage line built from the table.
 */
#include "media/control/MediaCommand.h"

#include <map>
#include <mutex>

#include "Qel/Host/ControlChannel.h"

namespace Qel { namespace Media { namespace Internal {

namespace {

struct Entry {
    std::string usage;
    MediaSubcommand handler;
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, Entry>& Table() {
    static auto* table = new std::map<std::string, Entry>();
    return *table;
}

// Call with Lock() held: it walks the table without locking.
std::string Usage() {
    std::string text = "error usage:";
    for (const auto& [word, entry] : Table()) text += " media " + entry.usage + ";";
    if (text.back() == ';') text.pop_back();
    return text;
}

std::string RunMedia(const std::vector<std::string>& args) {
    MediaSubcommand handler;
    {
        std::lock_guard<std::mutex> guard(Lock());
        auto found = args.empty() ? Table().end() : Table().find(args[0]);
        if (found == Table().end()) return Usage();
        // Copied out so the handler runs after the lock is released; a slow handler then holds up
        // no other command.
        handler = found->second.handler;
    }
    return handler(std::vector<std::string>(args.begin() + 1, args.end()));
}

}  // namespace

bool AddMediaSubcommand(const std::string& word, const std::string& usage, MediaSubcommand handler) {
    {
        std::lock_guard<std::mutex> guard(Lock());
        Table()[word] = Entry{usage, std::move(handler)};
    }
    Host::ControlChannel::Register("media", RunMedia);
    return true;
}

}}}  // namespace Qel::Media::Internal
