#include "io/SqlResult.h"

#include <cstdio>
#include <sqlcipher/sqlite3.h>

#include "io/HostFile.h"

namespace Qel { namespace Io { namespace Internal {

result ResultFromSqlite(int code, sqlite3* db) {
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return E_SUCCESS;
    case SQLITE_ERROR: return E_INVALID_ARG;            // SQL that does not compile or run
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH: return E_INVALID_OPERATION;
    case SQLITE_RANGE: return E_OUT_OF_RANGE;
    case SQLITE_FULL: return E_STORAGE_FULL;
    case SQLITE_NOMEM: return E_OUT_OF_MEMORY;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_NOTADB: return E_ILLEGAL_ACCESS;       // also a wrong key
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_MISUSE: return E_INVALID_STATE;
    case SQLITE_TOOBIG: return E_MAX_EXCEEDED;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR: {
        int error = db != nullptr ? sqlite3_system_errno(db) : 0;
        if (error != 0) return ResultFromErrno(error);
        return E_IO;
    }
    default: return E_IO;
    }
}

std::string DateTimeToSqlText(const Base::DateTime& value) {
    // yyyy-mm-dd hh:mm:ss.fff (years 1 to 9999), digit by digit: every date
    // bound to a statement comes this way.
    char text[] = "0000-00-00 00:00:00.000";
    auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10) text[at + i] = static_cast<char>('0' + number % 10);
    };
    put(0, value.GetYear(), 4);
    put(5, value.GetMonth(), 2);
    put(8, value.GetDay(), 2);
    put(11, value.GetHour(), 2);
    put(14, value.GetMinute(), 2);
    put(17, value.GetSecond(), 2);
    put(20, value.GetMillisecond(), 3);
    return std::string(text, sizeof(text) - 1);
}

namespace {

// The form DateTimeToSqlText writes ("yyyy-mm-dd hh:mm:ss", a 'T' for the
// blank, and none to three digits of milliseconds after a dot), read digit
// by digit: every stored date comes back this way. False for any other
// text, which the general reading below takes.
bool ReadWrittenForm(std::string_view text, int& year, int& month, int& day, int& hour, int& minute, int& second,
                     int& millisecond) {
    const std::size_t size = text.size();
    if (size < 19 || size == 20 || size > 23) return false;
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' ||
        text[16] != ':' || (size > 19 && text[19] != '.'))
        return false;
    auto number = [&text](std::size_t at, std::size_t digits, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
        !number(14, 2, minute) || !number(17, 2, second))
        return false;
    const std::size_t fraction = size > 19 ? size - 20 : 0;
    if (!number(20, fraction, millisecond)) return false;
    if (fraction == 1) millisecond *= 100;   // ".5" is 500 ms
    else if (fraction == 2) millisecond *= 10;
    return true;
}

// The date and time of those fields, or E_INVALID_FORMAT for one out of range.
result FromFields(int year, int month, int day, int hour, int minute, int second, int millisecond,
                  Base::DateTime& value) {
    Base::DateTime parsed;
    if (IsFailed(parsed.SetValue(year, month, day, hour, minute, second)) ||
        IsFailed(parsed.AddMilliseconds(millisecond))) {
        return E_INVALID_FORMAT;
    }
    value = parsed;
    return E_SUCCESS;
}

// Any other text: the shorter forms, a fraction of other lengths, the
// platform's form.
result FromOtherText(const std::string& text, Base::DateTime& value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    char separator = ' ';
    int consumed = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &year, &month, &day, &separator, &hour,
                             &minute, &second, &consumed);
    if (fields == 3 && text.size() == 10) {
        Base::DateTime parsed;
        result r = parsed.SetValue(year, month, day);
        if (IsFailed(r)) return E_INVALID_FORMAT;
        value = parsed;
        return E_SUCCESS;
    }
    if (fields == 7 && (separator == ' ' || separator == 'T')) {
        std::string rest = text.substr(static_cast<std::size_t>(consumed));
        if (!rest.empty()) {
            int digits = 0;
            if (std::sscanf(rest.c_str(), ".%3d%n", &millisecond, &digits) != 1 ||
                static_cast<std::size_t>(digits) != rest.size()) {
                return E_INVALID_FORMAT;
            }
            if (digits - 1 == 1) millisecond *= 100;   // ".5" is 500 ms
            else if (digits - 1 == 2) millisecond *= 10;
        }
        return FromFields(year, month, day, hour, minute, second, millisecond, value);
    }
    Base::DateTime parsed;
    if (IsFailed(Base::DateTime::Parse(Base::String::FromUtf8(text), parsed))) return E_INVALID_FORMAT;
    value = parsed;
    return E_SUCCESS;
}

}  // namespace

result DateTimeFromSqlText(std::string_view text, Base::DateTime& value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    if (ReadWrittenForm(text, year, month, day, hour, minute, second, millisecond))
        return FromFields(year, month, day, hour, minute, second, millisecond, value);
    return FromOtherText(std::string(text), value);
}

}}}  // namespace Qel::Io::Internal
