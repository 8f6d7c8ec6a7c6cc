#include "Qel/Base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "base/StringFormat.h"
#include "base/UnicodeText.h"

namespace {

constexpr int kMaxEntry = 4096;

// The open log file and the path it belongs to; guarded by LogLock().
struct LogFile {
    std::string path;
    std::FILE* file = nullptr;

    ~LogFile() {
        if (file != nullptr) std::fclose(file);
    }
};

std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

LogFile& TheLogFile() {
    static LogFile logFile;
    return logFile;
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

// The open file for path, reopened when the path changed; caller holds
// LogLock(). The path is found before taking the lock, so the log never
// waits on the host environment's lock while holding its own.
std::FILE* OpenLogFile(const std::string& path) {
    LogFile& logFile = TheLogFile();
    if (path != logFile.path) {
        if (logFile.file != nullptr) std::fclose(logFile.file);
        logFile.file = nullptr;
        logFile.path = path;
        if (!path.empty()) {
            // Owner-only, whatever the umask.
            ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            logFile.file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
            if (fd >= 0 && logFile.file == nullptr) ::close(fd);
        }
    }
    return logFile.file;
}

void Write(const char* function, int line, const char* tag, const char* format, va_list* args) {
    std::u16string wideFormat;
    if (format != nullptr) Qel::Base::Text::AppendUtf8(wideFormat, format, std::char_traits<char>::length(format));
    std::u16string text;
    Qel::Base::Text::FormatV(text, kMaxEntry, wideFormat.c_str(), args);
    std::string entry = function != nullptr ? function : "";
    entry += "(" + std::to_string(line) + ") " + tag;
    Qel::Base::Text::AppendUtf16AsUtf8(entry, text.data(), text.size());
    entry += '\n';

    std::string path = CurrentLogPath();
    std::lock_guard<std::mutex> guard(LogLock());
    std::fputs(entry.c_str(), stderr);
    std::FILE* file = OpenLogFile(path);
    if (file != nullptr) {
        std::fputs(entry.c_str(), file);
        std::fflush(file);
    }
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

}}  // namespace Qel::Base
