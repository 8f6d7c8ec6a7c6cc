#pragma once
// One logging call for every part of the store client: the message goes to
// the platform log with the caller's signature and line, and, when the
// utility singleton exists and file logging is on, to the file log with the
// same arguments. Logging never creates the utility singleton. While the
// application starts, its lines are kept and written as one entry once its
// first form is drawn (MirelStartLog).
//
//   MIREL_LOG("[MIRELENG][Interface]UI requested type = 0x%x", type);

#include "util/CMirelUtil.h"
#include "util/MirelStartLog.h"

#include "Qel/Base/Log.h"

#define MIREL_LOG(...)                                                  \
    do {                                                                \
        if (!MirelStartLog::Keep(__PRETTY_FUNCTION__, __LINE__, "", __VA_ARGS__)) \
            __App_info(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__);     \
        CMirelUtil::WriteFileLog(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__); \
    } while (0)

// The same at debug level (what is normal and only of use when looking closer).
#define MIREL_DEBUG_LOG(...)                                            \
    do {                                                                \
        if (!MirelStartLog::Keep(__PRETTY_FUNCTION__, __LINE__, "[DEBUG] ", __VA_ARGS__)) \
            __App_debug(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__);    \
        CMirelUtil::WriteFileLog(__PRETTY_FUNCTION__, __LINE__, __VA_ARGS__); \
    } while (0)
