#pragma once
// The messenger's shared static utilities: the debug log, UI texts, the
// registries of live server requesters and result beans, and the time
// functions and texts. No instances; every member is static.

#include <cstdarg>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Collection/IMap.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/DateTimeFormatter.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Media/ImageTypes.h"

class ResultBean;
namespace Qel { namespace Base { class ByteBuffer; } }
namespace Qel { namespace Graphics { class Bitmap; class EnrichedText; } }
namespace Qel { namespace Ui { class Control; namespace Controls { class Popup; } } }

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
    // The text of the string id used as a format (its texts are 16-bit:
    // strings as "%ls"), cut to limit characters.
    static Qel::Base::String GetFormattedStr(const char* id, int limit, ...);

    // --- live-object registries ---
    static void SetNewHttpCallback(Qel::Base::Object* object);
    static void ResetNewHttpCallback(Qel::Base::Object* object);
    static void RemoveAllHttpCallback();
    static void SetNewBean(ResultBean* bean);
    static void ResetNewBean(ResultBean* bean);
    static void RemoveAllBean();
    // At the application's end: the beans, then the requesters, still
    // registered (calls whose answer never came).
    static void RemoveAllLeftAtEnd();
    static int GetHttpCallbackCount();
    static int GetBeanCount();

    // --- date and time ---
    static Qel::Base::DateTime GetCurrentTime();
    static long long GetCurrentTick();
    static Qel::Base::DateTime GetDateTheDayBefore(int days);
    static Qel::Base::DateTime GetBaseDate(int weeks);
    // The calling thread's own date and time formatters (a formatter is for
    // one thread: each use applies its pattern first), made at the first
    // use with the set locale and gone with the thread.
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
    // The same with the 12- or 24-hour setting read by the caller (once for
    // many times).
    static Qel::Base::String GetFormatedTime(const Qel::Base::DateTime& dt, bool hour24);
    static Qel::Base::String GetHourFormatedTimeString(const Qel::Base::DateTime& dt);
    static Qel::Base::String GetFormatedDateTime(const Qel::Base::DateTime& dt);
    static Qel::Base::String CheckTimeToToday(const Qel::Base::DateTime& dt, bool unused);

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

    // --- text layout and measuring ---
    // One text element (a blank for an empty text) in a box; the caller
    // disposes of it with Delete.
    static Qel::Graphics::EnrichedText* CreateText(const Qel::Base::String& text, const Qel::Graphics::Dimension& box,
                                                   Qel::Graphics::TextHorizontalAlignment align,
                                                   const Qel::Graphics::Color& color, int fontSize);
    // The widest line + 2 and the total line height, each capped at the box.
    static Qel::Graphics::Dimension GetTextWidth(const Qel::Graphics::EnrichedText& text,
                                                 const Qel::Graphics::Dimension& box);
    static int GetStringWidth(const Qel::Base::String& text, const Qel::Graphics::Dimension& box, int fontSize);
    // 0 for an empty text or a layout that cannot be built.
    static int TextLineCount(const Qel::Base::String& text, const Qel::Graphics::Dimension& box, int fontSize,
                             Qel::Graphics::TextHorizontalAlignment align);
    // The height a label of that width needs to show the whole text in
    // its plain font of that size: the lines the label wraps it into (as
    // many characters as fit within its margins, back to the last blank
    // rather than cutting a word, a word wider than the line broken where it
    // no longer fits, a line break starting a new line), each a line apart.
    // 0 for an empty text.
    static int LabelTextHeight(const Qel::Base::String& text, int width, int fontSize);
    // The initial consonant (doubled ones folded) of a leading Hangul
    // syllable; any other text unchanged.
    static Qel::Base::String GetInitialConsonant(const Qel::Base::String& text);

    // --- strings ---
    // Appends the non-empty pieces between any of the delimiters to list as
    // new Strings; the list's count.
    static int GetTextByToken(const Qel::Base::String& text, const Qel::Base::String& delimiters,
                              Qel::Base::Collection::IList* list);
    // The last non-empty piece of a path split at "/".
    static Qel::Base::String GetTextByToken_ImageName(const Qel::Base::String& path);
    // At least two "."-separated parts, the first a number from 1 to 255.
    static bool IsIPAddress(const Qel::Base::String& text);

    // --- device identity ---
    static void GetIMEIMODEL();
    static Qel::Base::String GetMSISDN();
    static Qel::Base::String GetModelName();
    // The country code and the number without its trunk 0 (kept for 39 and 225).
    static Qel::Base::String MakeMSISDN(const Qel::Base::String& countryCode, const Qel::Base::String& number);

    // --- UI actions ---
    // A box closing by itself after 5 s, titled "title : number" when
    // number is not 0; true when it has closed.
    static bool MessageBox(const Qel::Base::String& title, const Qel::Base::String& text, int number);
    // keep 0: removes the form below the current one without drawing.
    static void PopFormWithoutDrawShow(int keep);

    // --- disposal (null-safe; pointers are set to null) ---
    static void Delete(Qel::Graphics::EnrichedText*& text);
    static void Delete(Qel::Ui::Control*& control);
    static void Delete(Qel::Ui::Controls::Popup*& popup);
    static void Delete(Qel::Graphics::Bitmap*& bitmap);
    static void RemoveAll(Qel::Base::Collection::LinkedList& list);
    // Deep removal: nested lists and maps are emptied first, then every
    // element (and every key) is deleted.
    static void RemoveAll(Qel::Base::Collection::IList* list);
    static void RemoveAll(Qel::Base::Collection::IMap* map);

    // --- files and folders ---
    static void MakeDirectory(const Qel::Base::String& path);
    // Writes the bytes beside the file ("<path>.part") and renames them over
    // it in one step, so that a stop leaves the old file (or none) or the new
    // one, never half of one; false (and no part left) when a step fails.
    static bool WriteFileWhole(const Qel::Base::String& path, const Qel::Base::ByteBuffer& bytes);
    static result RemoveChatNoDirectory(int chatNo, bool recursive);
    // 0 for a file that cannot be read.
    static long long GetSizeFile(const Qel::Base::String& path);

    // --- images ---
    static void GetFormatType(const Qel::Base::String& path, Qel::Graphics::BitmapPixelFormat& pixel,
                              Qel::Media::ImageFormat& format, Qel::Media::MediaPixelFormat& media);
    // Upright pixels of a photo by its EXIF orientation; width and height of
    // the stored picture. Null without metadata or on any failure.
    static Qel::Base::ByteBuffer* EXIForientationCheck(const Qel::Base::String& path, int& width, int& height,
                                                       int& orientation);
    static Qel::Base::ByteBuffer* EXIForientationCheck2(const Qel::Base::String& path, int& width, int& height,
                                                        int& orientation);
    static Qel::Graphics::Bitmap* EXIF_FileBitmap(const Qel::Base::String& path);
    // The size fitting a picture into the box; 0 x 0 when it fits already.
    static void GetReSize(int width, int height, int maxWidth, int maxHeight, Qel::Graphics::Dimension& size);
    static bool CheckDefaultSkin(const Qel::Base::String& path, int& index);
    static Qel::Graphics::Bitmap* GetTextImage(const Qel::Graphics::Rectangle& area, const Qel::Base::String& text,
                                               int fontSize, const Qel::Graphics::Color& color,
                                               const Qel::Base::String& background, const Qel::Graphics::Point& textPos);

    // --- text ---
    // The 8-bit (UTF-8) form of a string in the shared 100-byte buffer, cut
    // to fit with its NUL inside; overwritten by the next call.
    static const char* GetString(const Qel::Base::String& text);
    static Qel::Base::String GetString(const char* text);
    static constexpr int STRING_BUFFER_SIZE = 100;
    static char __buff[STRING_BUFFER_SIZE];
};
