#pragma once
// Conversion between the program's integer codes and the one-character
// codes stored in the CHAR(1) columns, per category.

class DBMgrDefine {
public:
    DBMgrDefine() = delete;
    static constexpr int CHAT_TYPE = 100;
    static constexpr int MESSAGE_TYPE = 200;
    static constexpr int MEDIA_TYPE = 300;
    static constexpr int MESSAGE_STATUS = 400;

    // NUL for a value without a code.
    static char ToChar(int value, int category);
    // -1 for a character without a value.
    static int ToInt(char code, int category);
};
