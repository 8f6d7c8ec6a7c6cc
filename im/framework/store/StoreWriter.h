#pragma once
// The store writer: one thread of its own that writes to the stores what
// was changed on the UI thread, so that no commit syncs the disk there (a
// sync can take tens of milliseconds, and the screen stands still
// meanwhile). A model whose record is kept in memory posts "write the
// record as it stands" under its key; postings of a key that wait are run
// once. What waits runs before Flush returns and before the writer ends.
//
// Everything is safe from any thread.

#include <functional>

class StoreWriter {
public:
    // The calling thread is the UI thread from now on.
    static void MarkUiThread();
    static bool OnUiThread();
    // Runs the task on the writer's thread; a key already waiting keeps its
    // place and its first task.
    static void Post(const void* key, std::function<void()> task);
    // Returns once everything posted before has run (not from the writer's
    // own thread, where it returns at once).
    static void Flush();
    // The application's end: runs what waits, ends the thread (a later Post
    // starts it again) and forgets the UI thread.
    static void Stop();
};
