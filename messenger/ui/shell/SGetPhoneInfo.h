#pragma once
// Reads the phone values the messenger sends and shows: the SIM's country
// code, the language, the platform and application versions; and makes the
// country table once.

class SGetPhoneInfo {
public:
    virtual ~SGetPhoneInfo() = default;
    static void GetPhoneInfo();
    static void FileRead();
    static void StartPhone();
};
