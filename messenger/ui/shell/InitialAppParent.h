#pragma once
// The settings registry "/Home/SettingRegistryFile.ini": ten sections of
// settings, identity, server slots and session values, sealed with the
// per-install store key (StoreKey; a file of the built-in key is re-keyed
// at the start). Loaded into InitConst and SMSConst at start-up, written
// back when a screen changes a setting and at the end. A file that opens
// with neither key is moved aside and a new one made.
// Main thread only; the values it holds are never logged.

#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class InitialAppParent {
public:
    using String = Qel::Base::String;
    static const char* const FILE_PATH;
    // Where a file that the key does not open is moved.
    static const char* const UNREADABLE_PATH;
    // The re-keyed copy of a file of the built-in key, before it replaces it.
    static const char* const REKEY_PATH;
    static const char* const SECTIONS[10];

    InitialAppParent() = default;
    virtual ~InitialAppParent() = default;

    // Opens the registry; true when the file existed and opened, false when
    // it had to be made (first run, or a file of another key moved aside).
    static bool IdentifyfyFile();
    // Adds the ten sections and flushes.
    static void InitalReg();
    // Loads every entry into its process-wide value (a missing one is added
    // with its default, a missing section made), then flushes; true when the
    // flush succeeded.
    static bool RegisterSaveToStatic();
    // Opens (creating when new) and loads: the start-up's steps.
    static bool LoadRegister();
    // Writes every value back and flushes; false when the file does not
    // open (silent) or the flush fails (a message box and a log line).
    static bool SaveRegister();
    // Resets the values of the reset column in memory (SaveRegister writes them).
    static void RegisterDefault();

    // The texts of the synchronisation intervals (two hours, twelve hours,
    // one day) and the fifteen choice values the settings screens use.
    static String SyncIntervalText(int index);
    static const int CHOICES[15];

    // The (section, key) pairs of every entry, in loading order.
    static std::vector<std::pair<String, String>> EntryNames();
};
