#pragma once
// The internal-storage check: when too little free internal storage is
// left, the user is told and the application ends.

class QMRIStorageInfo {
public:
    virtual ~QMRIStorageInfo() = default;
    static constexpr long long DEFAULT_REQUIRED = 1048576;
    // At least 1 MiB free: true; else the low-memory notice and false.
    static bool InternalStorageCheck();
    // At least required bytes free: true; else a message box, and on its
    // button the application ends and the result is false.
    static bool InternalStorageCheck(long long required);
    // The free internal storage in bytes; 0 when it cannot be read.
    static long long AvailableInternalStorage();
};
