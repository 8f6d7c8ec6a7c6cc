#include "util/CMirelLogManager.h"

#include <cstdint>
#include <string>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Log.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/System/SystemTime.h"

namespace {

const char* const LOG_FOLDER = "/Home/MirelLog/";
const char* const START_MARKER = "----- Start of Log File -----\n";
const char* const END_MARKER = "----- End of Log File -----\n";

// The function name of a full signature: the text between the last blank
// before the first "(" and that "(". Empty when there is none (constructors).
std::string FunctionName(const char* signature)
{
    std::string text(signature);
    std::size_t open = text.find('(');
    if (open == std::string::npos || open == 0) return std::string();
    std::size_t blank = text.rfind(' ', open - 1);
    if (blank == std::string::npos) return std::string();
    return text.substr(blank + 1, open - blank - 1);
}

// Length of the conversion that starts at format[at] == '%': flags, width,
// precision, length modifiers and the conversion character.
std::size_t ConversionLength(const std::string& format, std::size_t at, std::string& lengthMod, char& conversion)
{
    std::size_t i = at + 1;
    while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos) ++i;
    while (i < format.size() && (isdigit(static_cast<unsigned char>(format[i])) || format[i] == '*')) ++i;
    if (i < format.size() && format[i] == '.') {
        ++i;
        while (i < format.size() && (isdigit(static_cast<unsigned char>(format[i])) || format[i] == '*')) ++i;
    }
    lengthMod.clear();
    while (i < format.size() && std::string("hlLqjzt").find(format[i]) != std::string::npos) lengthMod += format[i++];
    conversion = i < format.size() ? format[i] : '\0';
    return i < format.size() ? i - at + 1 : format.size() - at;
}

// Takes the argument of an unsupported conversion by its real type on this
// host, so that the arguments after it stay in step.
void SkipArgument(const std::string& lengthMod, char conversion, va_list* args)
{
    switch (conversion) {
    case 'p': case 's': case 'S': case 'n':
        (void)va_arg(*args, void*);
        break;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        (void)va_arg(*args, double);
        break;
    case '%': case '\0':
        break;
    default:
        if (lengthMod == "l" || lengthMod == "ll" || lengthMod == "j" || lengthMod == "z" || lengthMod == "t" ||
            lengthMod == "q")
            (void)va_arg(*args, long long);
        else
            (void)va_arg(*args, int);
        break;
    }
}

}  // namespace

CMirelLogManager::CMirelLogManager() = default;

CMirelLogManager::~CMirelLogManager() = default;

void CMirelLogManager::StartLogManager()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (IsFailed(logBuffer_.SetCapacity(BUFFER_LIMIT))) {
        AppLog("[LogManager]error to ensureCapacity of logBuffer");
        return;
    }
    if (IsFailed(CreateLogDirectoryAndFile())) return;
    if (IsFailed(logBuffer_.Append(START_MARKER))) return;
    AppLog("[LogManager]Start LogManager");
}

MIResult CMirelLogManager::CreateLogDirectoryAndFile()
{
    result r = Qel::Io::Directory::Create(MIString(LOG_FOLDER), true);
    if (IsFailed(r) && r != E_FILE_ALREADY_EXIST) {
        AppLog("[LogManager]directory create error msg=%s", GetErrorMessage(r));
        return E_FAILURE;
    }
    if (__pLogFile) return E_SUCCESS;
    std::unique_ptr<Qel::Io::File> file(new Qel::Io::File());

    Qel::Base::DateTime now;
    r = Qel::System::SystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);
    MIString path;
    if (r == E_SUCCESS) {
        MIString stamp;
        r = stamp.Format(64, u"%04d%02d%02d_%02d%02d%02d", now.GetYear(), now.GetMonth(), now.GetDay(),
                         now.GetHour(), now.GetMinute(), now.GetSecond());
        path = MIString(LOG_FOLDER);
        path.Append("LogFile_");
        path.Append(stamp);
        path.Append(".txt");
    }
    if (r == E_SUCCESS) r = file->Construct(path, MIString("a"), false);
    if (IsFailed(r)) {
        AppLog("[MirelView] Failed: %s", GetErrorMessage(r));
        return r;
    }
    __pLogFile = std::move(file);
    logFilePath_ = path;
    return E_SUCCESS;
}

void CMirelLogManager::WriteLog(const char* function, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLogV(function, line, format, args);
    va_end(args);
}

void CMirelLogManager::WriteLogV(const char* function, int line, const char* format, va_list args)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    va_list copy;
    va_copy(copy, args);
    SaveIntoBuffer(function, line, format, copy);
    va_end(copy);
    if (IsOverBuffer()) SaveIntoFile();
}

MIResult CMirelLogManager::FormatLine(const char* function, int line, const char* format, va_list* args,
                                      MIString& out)
{
    std::string name = FunctionName(function ? function : "");
    if (name.empty()) {
        AppLog("[MirelView] Failed: %s", GetErrorMessage(E_OBJ_NOT_FOUND));
        return E_OBJ_NOT_FOUND;
    }
    MIString nameText(name.c_str());
    result r = out.Format(PIECE_LENGTH, u"%S (%d) > ", nameText.GetPointer(), line);
    if (IsFailed(r)) return r;

    std::string text(format);
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t percent = text.find('%', from);
        if (percent == std::string::npos || percent + 1 == text.size()) {
            out.Append(text.substr(from).c_str());
            break;
        }
        std::string lengthMod;
        char conversion = '\0';
        std::size_t specLength = ConversionLength(text, percent, lengthMod, conversion);
        char next = text[percent + 1];
        std::string head = text.substr(from, percent - from);

        std::string piece;
        std::size_t consumed = 2;   // "%" and the character after it
        bool supported = true;
        MIString formatted;
        if (next == 'd' || next == 'i' || next == 'c' || next == 'u' || next == 'x') {
            int value = va_arg(*args, int);
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%" + next).c_str()).GetPointer(), value);
        } else if (next == 's') {
            const char* value = va_arg(*args, const char*);
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%s").c_str()).GetPointer(), value ? value : "(null)");
        } else if (next == 'S' || text.compare(percent, 3, "%ls") == 0) {
            const mchar* value = va_arg(*args, const mchar*);
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%S").c_str()).GetPointer(), value ? value : u"(null)");
            if (next == 'l') consumed = 3;
        } else if (next == 'f' || next == 'e' || next == 'g') {
            double value = va_arg(*args, double);
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%" + next).c_str()).GetPointer(), value);
        } else if (text.compare(percent, 4, "%lld") == 0) {
            long long value = va_arg(*args, long long);
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%lld").c_str()).GetPointer(), value);
            consumed = 4;
        } else if (next == '%') {
            r = formatted.Format(PIECE_LENGTH, MIString((head + "%%").c_str()).GetPointer());
        } else {
            supported = false;
            // A "*" width or precision takes an int argument of its own.
            for (std::size_t k = percent + 1; k < percent + specLength; ++k)
                if (text[k] == '*') (void)va_arg(*args, int);
            SkipArgument(lengthMod, conversion, args);
            piece = head + "%" + next;
            AppLog("[LogManager]unsupported dataType:%c", next);
        }
        if (supported) {
            if (IsFailed(r)) {
                AppLog("[MirelView] Failed: %s", GetErrorMessage(r));
                return r;
            }
            out.Append(formatted);
        } else {
            MIString copied(piece.c_str());
            MIString cut;
            copied.SubString(0, copied.GetLength() < PIECE_LENGTH ? copied.GetLength() : PIECE_LENGTH, cut);
            out.Append(cut);
        }
        from = percent + consumed;
    }
    return E_SUCCESS;
}

MIResult CMirelLogManager::SaveIntoBuffer(const char* function, int line, const char* format, va_list args)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!format) {
        AppLog("[MirelView] Failed: null");
        return E_FAILURE;
    }
    MIString text;
    va_list copy;
    va_copy(copy, args);
    result r = FormatLine(function, line, format, &copy, text);
    va_end(copy);
    if (IsFailed(r)) return r;
    if (logBuffer_.GetLength() + text.GetLength() >= BUFFER_LIMIT) {
        AppLog("[LogManager] next String is over BUFFER");
        SaveIntoFile();
    }
    logBuffer_.Append(text);
    logBuffer_.Append(u'\n');
    return E_SUCCESS;
}

MIResult CMirelLogManager::SaveIntoFile()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!__pLogFile) {
        // Without a file the lines cannot go anywhere; dropping them keeps
        // the buffer from growing without bound.
        logBuffer_.Clear();
        return E_INVALID_STATE;
    }
    result r = __pLogFile->Write(logBuffer_);
    if (r == E_SUCCESS) r = __pLogFile->Flush();
    if (IsFailed(r)) {
        AppLog("[MirelView] Failed: %s", GetErrorMessage(r));
        return r;
    }
    if (logBuffer_.IsEmpty()) {
        AppLog("[LogManager] can't initialize");
        return E_SUCCESS;
    }
    logBuffer_.Clear();
    r = logBuffer_.SetCapacity(BUFFER_LIMIT);
    if (IsFailed(r)) {
        AppLog("[MirelView] Failed: %s", GetErrorMessage(r));
        return r;
    }
    return E_SUCCESS;
}

bool CMirelLogManager::IsOverBuffer() const
{
    return logBuffer_.GetLength() >= BUFFER_LIMIT;
}

void CMirelLogManager::EndLogManager()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    logBuffer_.Append(END_MARKER);
    SaveIntoFile();
    if (__pLogFile)
        __pLogFile.reset();
    else
        AppLog("[LogManager] __pLogFile is null");
    AppLog("[LogManager]End LogManager");
}
