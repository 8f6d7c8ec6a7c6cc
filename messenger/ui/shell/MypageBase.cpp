#include "MypageBase.h"

#include <memory>
#include <string>

#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "SettingScreens.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

namespace {
Qel::Base::Collection::ArrayList* Strings(std::initializer_list<String> texts) {
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(10);
    for (const String& t : texts) list->Add(new String(t));
    return list;
}
}  // namespace

void MypageBase::SetHeaderStyle(int style, const String& title) {
    Header* header = ResetHeader();
    if (header == nullptr) return;
    if (style == HEADER_TITLE_SETTINGS || style == HEADER_TITLE) header->SetTitleText(title);
    if (style == HEADER_TITLE_SETTINGS) {
        std::unique_ptr<Qel::Graphics::Bitmap> icon(
            QMRImageConverter::GetResourceBitmapN(String("/common/parlo_header_icon_setting.png")));
        SetHeaderIconButton(Qel::Ui::Controls::BUTTON_POSITION_RIGHT, ACTION_SETTINGS, icon.get(), nullptr);
    }
    header->AddActionEventListener(*this);
}

void MypageBase::SetFooterStyle(int style, const String& t1, const String& t2) {
    Footer* footer = ResetFooter(false);
    if (footer == nullptr) return;
    struct Layout {
        int style, first, second;
    };
    static const Layout layouts[] = {{24, 411, 412}, {25, 412, 0}, {26, 416, 412}, {27, 414, 0}, {28, 415, 0}, {29, 0, 0}};
    for (const Layout& l : layouts) {
        if (l.style != style) continue;
        if (l.first != 0) AddFooterText(*footer, l.first, t1);
        if (l.second != 0) AddFooterText(*footer, l.second, t2);
        SetFooterBack(*footer);
        footer->AddActionEventListener(*this);
    }
}

void MypageBase::PlayTitleAni() {
    if (Header* header = GetHeader()) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

void MypageBase::StopTitleAni() {
    if (Header* header = GetHeader()) header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
}

String MypageBase::GetHeaderTitle(int, const String& prefix) {
    return prefix + QMRSystemUtil::GetNativeDateTimeFommat(QMRSystemUtil::GetDateTheDayBefore(7), false) +
           String(" ~ ") + QMRSystemUtil::GetNativeDateTimeFommat(QMRSystemUtil::GetDateTheDayBefore(0), false);
}

int MypageBase::GetRelationGrade(int a, int b) { return a != 0 ? a - b : b; }

String MypageBase::GetRankNameHeadText(int rank, const String& name) {
    int last = rank % 10, lastTwo = rank % 100;
    const char* suffix = "th: ";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st: ";
        else if (last == 2) suffix = "nd: ";
        else if (last == 3) suffix = "rd: ";
    }
    return String(std::to_string(rank).c_str()) + String(suffix) + name;
}

String MypageBase::GetTextByTokenTotalString(const String& text, const String& delimiters) {
    String out;
    for (char16_t c : text.ToStdString()) {
        if (delimiters.ToStdString().find(c) == std::u16string::npos) out.Append(static_cast<mchar>(c));
    }
    return out;
}

bool MypageBase::AppControlMessage(const String& number) {
    String to = number;
    to.Replace(String("-"), String(""));
    return SettingScreens::StartAppControl(Qel::App::APPCONTROL_MESSAGE, Qel::App::OPERATION_EDIT,
                                           Strings({String("type:SMS"), String("text: "), String("to:") + to}));
}

bool MypageBase::AppControlCall(const String& number, bool voice) {
    return SettingScreens::StartAppControl(Qel::App::APPCONTROL_CALL, Qel::App::OPERATION_DEFAULT,
                                           Strings({String("tel:") + number, String(voice ? "type:voice" : "type:video")}));
}
