#pragma once
// Runs a callback's OnMainThread on the main thread: posts it to the form
// manager as user event 301. Safe to call from any thread; without a form
// manager the callback does not run.

class IThreadCallBack;

class TransferThread {
public:
    TransferThread() = delete;
    // True when the event was posted.
    static bool TransferMainThread(IThreadCallBack* callback);
};
