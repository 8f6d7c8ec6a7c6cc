#pragma once
// The music application's log. Every class writes through __LogFunc with a
// log type, its class name, source file, function and line; the level
// g_iSystemDebugLevel selects the types written and each entry reaches the
// platform log as "##### [<type word>] <message>" under the label
// "<class>::<function>". Formatting follows the platform's 8-bit rules
// ("%s" 8-bit text, "%ls" and "%S" 16-bit strings). Main thread only.
// Nothing secret (passwords, tokens, secrets, signatures, card values) is
// ever passed to it; signed URLs are logged without their query.

typedef int LogType;

enum {
    LOG_TYPE_ERROR = 1,
    LOG_TYPE_DEBUG = 2,
    LOG_TYPE_INFO = 4,
    LOG_TYPE_DETAIL = 8,
};

// The log level (7: every type; 0: nothing; -1: read from the runtime
// information at start-up).
extern int g_iSystemDebugLevel;
// Chooses the two-entry layout with file and line; off by default.
extern bool g_bShowDetailLogInfo;

void __LogFunc(LogType type, const char* className, const char* fileName, const char* functionName, int line,
               const char* format, ...);
// The mask of the types a level enables.
int __GetLogType(int level);
const char* __GetLogTypeString(int type);
void SetShowLogDetailInfo(bool on);

// A log line of class cls from the calling function and line.
#define SONARA_LOG(type, cls, ...) __LogFunc((type), (cls), __FILE__, __func__, __LINE__, __VA_ARGS__)
