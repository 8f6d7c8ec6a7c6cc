#include "Qel/Base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "base/LogFile.h"
#include "base/StringFormat.h"
#include "base/UnicodeText.h"
#include "host/RootsVersion.h"

namespace {

constexpr int kMaxEntry = 4096;

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: objects that log from their static destructors may run
// after it would have been.
Qel::Base::Internal::LogFile& TheLogFile() {
    static auto* logFile = new Qel::Base::Internal::LogFile();
    return *logFile;
}

// The app id as a file name: anything but letters, digits, '.', '-' and '_'
// becomes '_', so an id can never name a path outside the Log folder.
std::string FileNameOf(const Qel::Base::String& appId) {
    std::string name;
    for (int i = 0; i < appId.GetLength(); ++i) {
        mchar ch = appId[i];
        bool plain = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                     ch == u'-' || ch == u'_' || (ch == u'.' && i > 0);
        name += plain ? static_cast<char>(ch) : '_';
    }
    return name.empty() ? std::string("app") : name;
}

std::string CurrentLogPath() {
    std::string root = Qel::Host::GetHostRoot();
    if (root.empty()) return std::string();
    return root + "/Log/" + FileNameOf(Qel::Host::GetAppId()) + ".log";
}

// The log file's path as of a version of the host's roots: built again only
// after the host root or the app id has been set. The path is read under
// the log's lock, the version at any time.
struct HeldPath {
    std::atomic<std::uint64_t> version{0};
    std::string path;
};

HeldPath& TheHeldPath() {
    static auto* held = new HeldPath();   // never destroyed, as the log file
    return *held;
}

// Writes one entry (a whole line) to standard error and the log file. A new
// path is found before taking the lock, so the log never waits on the host
// environment's lock while holding its own.
void Emit(const std::string& entry) {
    HeldPath& held = TheHeldPath();
    const std::uint64_t version = Qel::Host::Internal::RootsVersion();
    const bool stale = held.version.load(std::memory_order_acquire) != version;
    std::string fresh;
    if (stale) fresh = CurrentLogPath();   // at least as new as version
    std::lock_guard<std::mutex> guard(LogLock());
    if (stale && version > held.version.load(std::memory_order_relaxed)) {
        held.path.swap(fresh);
        held.version.store(version, std::memory_order_release);
    }
    std::fputs(entry.c_str(), stderr);
    TheLogFile().Append(held.path, entry);
}

// The function's name within a signature that holds no "(anonymous
// namespace)::" (its space and parentheses would mislead the scan).
std::string_view NameIn(std::string_view text) {
    int depth = 0;
    std::size_t start = 0, end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '<') ++depth;
        else if (c == '>' && depth > 0) --depth;
        else if (depth == 0 && c == ' ') start = i + 1;
        else if (depth == 0 && c == '(' && i > start) {
            end = i;
            break;
        }
    }
    while (start < end && (text[start] == '*' || text[start] == '&')) ++start;
    return text.substr(start, end - start);
}

// Appends the qualified name of a function as the compiler spells its
// signature ("virtual void Form::OnInit(int) const" -> "Form::OnInit"): what
// comes before the parameter list, after the return type. A plain name is
// kept.
void AppendFunctionName(std::string& out, const char* signature) {
    std::string_view text = signature != nullptr ? signature : "";
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    if (text.find(kAnonymous) == std::string_view::npos) {
        out += NameIn(text);
        return;
    }
    std::string plain(text);
    for (std::size_t at; (at = plain.find(kAnonymous)) != std::string::npos;) plain.erase(at, kAnonymous.size());
    out += NameIn(plain);
}

void Write(const char* function, int line, const char* tag, const char* format, va_list* args) {
    std::string entry;
    entry.reserve(128);
    AppendFunctionName(entry, function);
    entry += '(';
    entry += std::to_string(line);
    entry += ") ";
    entry += tag;
    const char* text = format != nullptr ? format : "";
    va_list copy;
    va_copy(copy, *args);
    const bool plain = Qel::Base::Text::AppendAsciiFormatV(entry, kMaxEntry, text, &copy);
    va_end(copy);
    if (!plain) {
        // Text beyond ASCII, or long enough to be cut: the cut and the field
        // widths count 16-bit units.
        std::u16string wideFormat;
        Qel::Base::Text::AppendUtf8(wideFormat, text, std::char_traits<char>::length(text));
        std::u16string wide;
        Qel::Base::Text::FormatV(wide, kMaxEntry, wideFormat.c_str(), args);
        Qel::Base::Text::AppendUtf16AsUtf8(entry, wide.data(), wide.size());
    }
    entry += '\n';
    Emit(entry);
}

}  // namespace

void __App_info(const char* function, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(function, line, "", format, &args);
    va_end(args);
}

void __App_debug(const char* function, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(function, line, "[DEBUG] ", format, &args);
    va_end(args);
}

void __App_exception(const char* function, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(function, line, "[EXCEPTION] ", format, &args);
    va_end(args);
}

namespace Qel { namespace Base {

std::string GetLogFilePath() { return CurrentLogPath(); }

void AppLogLine(const std::string& line) {
    std::string entry = line.substr(0, line.find('\n'));
    if (entry.size() > static_cast<std::size_t>(kMaxEntry)) entry.resize(kMaxEntry);
    Emit(entry + '\n');
}

}}  // namespace Qel::Base
