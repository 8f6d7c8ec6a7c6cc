/*
 * Builds the header and footer of the settings screens from a style number. Both start from a bar
 * reset by the base class, add what the style asks for and register this form for the bar's
 * actions.
 */
#include "SettingBase.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

void SettingBase::SetHeaderStyle(int style, const String& title) {
    Header* header = ResetHeader();
    if (header == nullptr) return;
    if (style == HEADER_TITLE) header->SetTitleText(title);
    header->AddActionEventListener(*this);
}

void SettingBase::SetFooterStyle(int style, const String& t1, const String& t2, bool keepColours) {
    Footer* footer = ResetFooter(keepColours);
    if (footer == nullptr) return;
    // A footer without a back button has its Cancel second: the back key does what it does.
    struct Layout {
        int style, first, second;
        bool back;
    };
    // An action id of 0 means the style has no such item. Style 34 shows t1 as action 506 and t2
    // as 507 and gives the back key 507; style 33 ignores both texts and has only back.
    static const Layout layouts[] = {
        {FOOTER_ONE_BACK, ACTION_ONE, 0, true},          {FOOTER_TWO_BACK, ACTION_TWO_FIRST, ACTION_TWO_SECOND, true},
        {FOOTER_TWO, ACTION_PLAIN_FIRST, ACTION_PLAIN_SECOND, false}, {FOOTER_BACK, 0, 0, true},
        {FOOTER_TWO_SAVE, ACTION_SAVE, ACTION_CANCEL, false},
    };
    for (const Layout& l : layouts) {
        if (l.style != style) continue;
        if (l.first != 0) AddFooterText(*footer, l.first, t1);
        if (l.second != 0) AddFooterText(*footer, l.second, t2);
        if (l.back) SetFooterBack(*footer);
        else SetBackKeyAction(l.second);
    }
    // Also reached by a style not in the table, whose footer gets no items.
    footer->AddActionEventListener(*this);
}
