#pragma once
// The settings registry "/Home/SettingRegistryFile.ini", sealed with the
// built-in key: the identity values, the server slots and the session key
// that the registration road and the start-up chain keep across runs. The
// shell's settings screens add their own entries to the same file.

#include "Qel/Base/Result.h"

class InitialAppParent {
public:
    InitialAppParent() = delete;
    // Loads the entries into the process-wide values; a missing entry
    // leaves the value as it is. False when the file does not open.
    static bool LoadRegister();
    // Writes the values back (sections and entries made as needed).
    static result SaveRegister();
    // Puts the registration values back to their first-run defaults (in
    // memory; SaveRegister writes them).
    static void RegisterDefault();
};
