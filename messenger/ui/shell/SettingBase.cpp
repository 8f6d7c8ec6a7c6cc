#include "SettingBase.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

void SettingBase::SetHeaderStyle(int style, const String& title) {
    Header* header = GetHeader();
    if (header == nullptr) return;
    header->RemoveActionEventListener(*this);
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetColor(HeaderColor);
    header->SetButtonColor(BUTTON_ITEM_STATUS_NORMAL, HeaderButtonColor);
    header->SetButtonColor(BUTTON_ITEM_STATUS_PRESSED, HeaderButtonPressColor);
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(style == HEADER_TITLE ? title : String());
    header->AddActionEventListener(*this);
}

void SettingBase::SetFooterStyle(int style, const String& t1, const String& t2, bool keepColours) {
    Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    footer->RemoveBackButton();
    footer->RemoveActionEventListener(*this);
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    if (!keepColours) {
        footer->SetColor(FooterBackColor);
        footer->SetButtonColor(BUTTON_ITEM_STATUS_NORMAL, FooterFrontColor);
        footer->SetButtonColor(BUTTON_ITEM_STATUS_PRESSED, FooterFrontPressColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_NORMAL, FooterFrontColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_PRESSED, FooterFrontPressColor);
        footer->SetItemColor(BUTTON_ITEM_STATUS_DISABLED, FooterDisableColor);
    }
    struct Layout {
        int style, first, second;
        bool back;
    };
    static const Layout layouts[] = {
        {FOOTER_ONE_BACK, ACTION_ONE, 0, true},          {FOOTER_TWO_BACK, ACTION_TWO_FIRST, ACTION_TWO_SECOND, true},
        {FOOTER_TWO, ACTION_PLAIN_FIRST, ACTION_PLAIN_SECOND, false}, {FOOTER_BACK, 0, 0, true},
        {FOOTER_TWO_SAVE, ACTION_SAVE, ACTION_CANCEL, false},
    };
    for (const Layout& l : layouts) {
        if (l.style != style) continue;
        const std::pair<int, const String*> items[] = {{l.first, &t1}, {l.second, &t2}};
        for (const auto& [action, text] : items) {
            if (action == 0) continue;
            FooterItem item;
            item.Construct(action);
            item.SetText(*text);
            footer->AddItem(item);
        }
        if (l.back) {
            SetFormBackEventListener(this);
            footer->SetBackButton();
        }
    }
    footer->AddActionEventListener(*this);
}
