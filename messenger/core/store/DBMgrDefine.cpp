/*
 * Looks codes up in one small table per category, in either direction: 12 as a MESSAGE_TYPE gives
 * 'B', and 'B' gives 12.
 */
#include "DBMgrDefine.h"

namespace {
struct Code {
    int value;
    char code;
};
constexpr Code kChatTypes[] = {{0, '0'}, {1, '1'}, {2, '2'}};
constexpr Code kMessageTypes[] = {{0, 'T'}, {1, 'M'}, {12, 'B'}, {13, 'D'}};
constexpr Code kMediaTypes[] = {{0, '0'}, {1, '1'}, {2, '2'}, {3, '3'}, {4, '4'}, {5, '5'}, {6, '6'}};
constexpr Code kStatuses[] = {{0, '0'}, {1, '1'}, {2, '2'}, {3, '3'}, {4, '4'}, {5, '5'}, {6, '6'}, {9, '9'}};

// The tables differ in length and so in type, which is why f must be generic. For an unknown
// category f is not called, and the callers' preset results stand.
template <typename F>
bool ForCategory(int category, F f) {
    switch (category) {
        case DBMgrDefine::CHAT_TYPE: return f(kChatTypes);
        case DBMgrDefine::MESSAGE_TYPE: return f(kMessageTypes);
        case DBMgrDefine::MEDIA_TYPE: return f(kMediaTypes);
        case DBMgrDefine::MESSAGE_STATUS: return f(kStatuses);
        default: return false;
    }
}
}  // namespace

char DBMgrDefine::ToChar(int value, int category) {
    char out = '\0';
    ForCategory(category, [&](const auto& table) {
        for (const Code& c : table) {
            if (c.value == value) out = c.code;
        }
        return true;
    });
    return out;
}

int DBMgrDefine::ToInt(char code, int category) {
    int out = -1;
    ForCategory(category, [&](const auto& table) {
        for (const Code& c : table) {
            // NUL is what ToChar returns for no code, so it never matches a value here.
            if (c.code == code && code != '\0') out = c.value;
        }
        return true;
    });
    return out;
}
