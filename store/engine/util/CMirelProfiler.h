#pragma once
// Hand-placed timing traces: time-stamped enter, leave and mark entries
// collected in memory and written to "/Home/ProfileLog0.txt" on request.
// No part of the store client calls it; it serves for instrumenting code by
// hand. One process-wide queue; all calls from one thread, no lock.

class CMirelProfiler {
public:
    static void StartProfiling();
    static void EnterFunction(const char* name);
    static void EndFunction(const char* name);
    static void TimeStamp(const char* tag, const char* text);
    // Writes every entry, one a line, and drops the queue.
    static void TerminateProfiling();
};
