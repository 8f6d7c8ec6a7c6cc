#include "QMRChatMessageEmoticons.h"

QMRChatMessageEmoticons* QMRChatMessageEmoticons::instance_ = nullptr;

QMRChatMessageEmoticons* QMRChatMessageEmoticons::GetInstance() {
    if (instance_ == nullptr) instance_ = new QMRChatMessageEmoticons();
    return instance_;
}

void QMRChatMessageEmoticons::DeleteSelf() {
    delete instance_;
    instance_ = nullptr;
}
