#include "Qel/Base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "base/LogFile.h"
#include "base/StringFormat.h"
#include "base/UnicodeText.h"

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

// Writes one entry (a whole line) to standard error and the log file. The
// path is found before taking the lock, so the log never waits on the host
// environment's lock while holding its own.
void Emit(const std::string& entry) {
    std::string path = CurrentLogPath();
    std::lock_guard<std::mutex> guard(LogLock());
    std::fputs(entry.c_str(), stderr);
    TheLogFile().Append(path, entry);
}

// The qualified name of a function as the compiler spells its signature
// ("virtual void Form::OnInit(int) const" -> "Form::OnInit"): what comes
// before the parameter list, after the return type. A plain name is kept.
std::string FunctionName(const char* signature) {
    std::string text = signature != nullptr ? signature : "";
    const std::string anonymous = "(anonymous namespace)::";
    for (std::size_t at; (at = text.find(anonymous)) != std::string::npos;) text.erase(at, anonymous.size());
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

void Write(const char* function, int line, const char* tag, const char* format, va_list* args) {
    std::u16string wideFormat;
    if (format != nullptr) Qel::Base::Text::AppendUtf8(wideFormat, format, std::char_traits<char>::length(format));
    std::u16string text;
    Qel::Base::Text::FormatV(text, kMaxEntry, wideFormat.c_str(), args);
    std::string entry = FunctionName(function);
    entry += "(" + std::to_string(line) + ") " + tag;
    Qel::Base::Text::AppendUtf16AsUtf8(entry, text.data(), text.size());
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
