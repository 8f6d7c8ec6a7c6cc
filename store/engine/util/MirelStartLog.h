#pragma once
// The store's start log, written in one entry: from Hold (the application's
// start) until Release (its first form drawn) the store's log lines are
// kept in memory instead of going to the platform log one write a line,
// and Release writes them as one entry. Any thread.

#include <cstdarg>

class MirelStartLog {
public:
    static void Hold();
    static void Release();
    // Keeps the line while held and says so; false when lines go out at once.
    static bool Keep(const char* function, int line, const char* tag, const char* format, ...);
};
