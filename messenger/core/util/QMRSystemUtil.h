#pragma once
// The messenger's shared static utilities: the debug log, UI texts, the
// registries of live server requesters and result beans, and the time
// functions and texts. No instances; every member is static.

#include <cstdarg>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/DateTimeFormatter.h"
#include "Qel/Locales/Locale.h"

class ResultBean;

class QMRSystemUtil {
public:
    QMRSystemUtil() = delete;

    // --- debug log ---
    // Turns logging on exactly when the marker file "/home/Parlo.debug" opens.
    static bool CheckDebugFile();
    // Appends one line "[yyyy-MM-dd HH:mm:ss] message\r\n" to this run's log
    // file when logging is on. %S and %ls take 16-bit strings. True when
    // logging is off or the whole line was written.
    static bool WriteLog(const char* format, ...);
    static bool __bWriteLog;
    static Qel::Base::String __LogFile;
    // The message buffer of one line, its terminating NUL included.
    static constexpr int LOG_BUFFER_SIZE = 20000;

    // --- UI texts ---
    static Qel::Base::String GetStringTableStr(Qel::Base::String id);
    static Qel::Base::String GetResourceStr(const Qel::Base::String& id);

    // --- live-object registries ---
    static void SetNewHttpCallback(Qel::Base::Object* object);
    static void ResetNewHttpCallback(Qel::Base::Object* object);
    static void RemoveAllHttpCallback();
    static void SetNewBean(ResultBean* bean);
    static void ResetNewBean(ResultBean* bean);
    static void RemoveAllBean();
    static int GetHttpCallbackCount();
    static int GetBeanCount();

    // --- date and time ---
    static Qel::Base::DateTime GetCurrentTime();
    static long long GetCurrentTick();
    static Qel::Base::DateTime GetDateTheDayBefore(int days);
    static Qel::Base::DateTime GetBaseDate(int weeks);
    static Qel::Locales::DateTimeFormatter* GetDateFormatter();
    static Qel::Locales::DateTimeFormatter* GetTimeFormatter();
    static Qel::Locales::LanguageCode GetSettedLanguageCode();
    static Qel::Locales::CountryCode GetSettedCountryCode();
    static Qel::Base::String GetCurrentDateTimeByString(const Qel::Base::DateTime& dt);
    static Qel::Base::String GetCurrentDateTimeByString(const Qel::Base::String& pattern, const Qel::Base::DateTime& dt);
    // The local time of a server time (ms since 1970 UTC, read from its
    // leading 13 digits). A value of fewer than 13 digits gives false.
    static bool ConvertServerTimeToLocal(long long serverTime, Qel::Base::DateTime& local);
    static Qel::Base::DateTime ConvertServerTimeToLocal(long long serverTime);
    static Qel::Base::String GetTextByToken_Time(const Qel::Base::DateTime& dt, bool datePart);
    static Qel::Base::String GetNativeDateTimeFommat(const Qel::Base::DateTime& dt, bool withTime);
    // Year, month and day of a date-tick text (ms since 0001-01-01); false,
    // with the outputs left 0, for a text that is not a number.
    static bool GetDateTimeTickParse(const Qel::Base::String& tick, int& year, int& month, int& day);
    static Qel::Base::String GetDateTimeParse_Dispaly(const Qel::Base::String& text);
    static bool GetHourFormat();
    static Qel::Base::String GetFormatedTime(const Qel::Base::DateTime& dt);
    static Qel::Base::String GetHourFormatedTimeString(const Qel::Base::DateTime& dt);
    static Qel::Base::String GetFormatedDateTime(const Qel::Base::DateTime& dt);
    static Qel::Base::String CheckTimeToToday(const Qel::Base::DateTime& dt, bool unused);

    static Qel::Locales::DateTimeFormatter* __pDateFormatter;
    static Qel::Locales::DateTimeFormatter* __pTimeFormatter;

    // --- media texts ---
    // The six-line chat text of a media message (kinds 1-6).
    static Qel::Base::String EncodeMediaText(int kind, const Qel::Base::String& displayName,
                                             const Qel::Base::String& mediaUrl, const Qel::Base::String& mimeType);
    // The six lines of a media text, trimmed, with fileUrl the full download
    // URL; the media kind, 0 for a text that names no kind.
    static int DecodeMediaText(const Qel::Base::String& text, Qel::Base::String& mediaType,
                               Qel::Base::String& fileType, Qel::Base::String& fileUrl, Qel::Base::String& fileName,
                               Qel::Base::String& senderUID, Qel::Base::String& misc);
    // 1 image, 2 video, 3 audio, 0 anything else, by the file's content.
    static int GetContentType(const Qel::Base::String& path);

    // --- badges ---
    // Shows the new-buddy and unread counts on the current form's tab
    // footer and the unread count on the home screen.
    static void RefreshFooterBadge(const Qel::Base::String& unused);

    // --- text ---
    // The 8-bit (UTF-8) form of a string in the shared 100-byte buffer, cut
    // to fit with its NUL inside; overwritten by the next call.
    static const char* GetString(const Qel::Base::String& text);
    static Qel::Base::String GetString(const char* text);
    static constexpr int STRING_BUFFER_SIZE = 100;
    static char __buff[STRING_BUFFER_SIZE];
};
