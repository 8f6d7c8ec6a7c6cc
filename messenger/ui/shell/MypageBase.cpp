#include "MypageBase.h"

#include <string>

#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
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
    Header* header = GetHeader();
    if (header == nullptr) return;
    header->RemoveActionEventListener(*this);
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetColor(HeaderColor);
    header->SetTitleText(style == 23 || style == 24 ? title : String());
    if (style == 23) SetSettingsButton(ACTION_SETTINGS);
    header->AddActionEventListener(*this);
}

void MypageBase::SetFooterStyle(int style, const String& t1, const String& t2) {
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    footer->RemoveActionEventListener(*this);
    footer->SetColor(FooterBackColor);
    struct Layout {
        int style, first, second;
    };
    static const Layout layouts[] = {{24, 411, 412}, {25, 412, 0}, {26, 416, 412}, {27, 414, 0}, {28, 415, 0}, {29, 0, 0}};
    bool known = false;
    for (const Layout& l : layouts) {
        if (l.style != style) continue;
        known = true;
        const std::pair<int, const String*> items[] = {{l.first, &t1}, {l.second, &t2}};
        for (const auto& [action, text] : items) {
            if (action == 0) continue;
            FooterItem item;
            item.Construct(action);
            item.SetText(*text);
            footer->AddItem(item);
        }
    }
    if (!known) return;
    SetFormBackEventListener(this);
    footer->SetBackButton();
    footer->AddActionEventListener(*this);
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
