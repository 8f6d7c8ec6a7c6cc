#pragma once
// The emoticon table of the chat screens: one object, made on first use.

class QMRChatMessageEmoticons {
public:
    static QMRChatMessageEmoticons* GetInstance();
    // Deletes the table, if there is one.
    static void DeleteSelf();
    static bool Exists() { return instance_ != nullptr; }

private:
    QMRChatMessageEmoticons() = default;
    static QMRChatMessageEmoticons* instance_;
};
