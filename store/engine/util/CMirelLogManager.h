#pragma once
// The store client's own file log, alive only when the debug level is 3 or
// more at start-up (CMirelUtil creates, starts, ends and deletes it). Lines
// collect in one large in-memory buffer and reach "/Home/MirelLog/LogFile_
// <time stamp>.txt" only when the buffer is nearly full and at the end of
// the run, so logging does not touch the file for every message.
//
// WriteLog is called from the main thread and from the engine's network
// thread; one lock of its own covers formatting, appending and write-out.
// Arguments are taken by their real type on this host: %d %i %c %u %x one
// int, %s a narrow string, %S / %ls a 16-bit string, %f a double, %lld a
// 64-bit integer, %p a pointer (copied unformatted, argument consumed).

#include <cstdarg>
#include <memory>
#include <mutex>

#include "MirelTypes.h"

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io { class File; } }

class CMirelLogManager : public Qel::Base::Object {
public:
    static constexpr int BUFFER_LIMIT = 307200;
    static constexpr int PIECE_LENGTH = 255;

    CMirelLogManager();
    ~CMirelLogManager() override;
    CMirelLogManager(const CMirelLogManager&) = delete;
    CMirelLogManager& operator=(const CMirelLogManager&) = delete;

    void StartLogManager();
    // function is the caller's full signature (__PRETTY_FUNCTION__).
    void WriteLog(const char* function, int line, const char* format, ...);
    void WriteLogV(const char* function, int line, const char* format, va_list args);
    void EndLogManager();

    MIResult SaveIntoBuffer(const char* function, int line, const char* format, va_list args);
    MIResult SaveIntoFile();
    bool IsOverBuffer() const;
    MIResult CreateLogDirectoryAndFile();

    // The file's path once it is open (empty before).
    MIString GetLogFilePath() const { return logFilePath_; }

private:
    MIResult FormatLine(const char* function, int line, const char* format, va_list* args, MIString& out);

    std::unique_ptr<Qel::Io::File> __pLogFile;
    MIString logBuffer_;
    MIString logFilePath_;
    std::recursive_mutex lock_;
};
