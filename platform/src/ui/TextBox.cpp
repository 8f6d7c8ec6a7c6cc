#include "Qel/Ui/Controls/TextBox.h"

#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;

namespace {
// The first link of an enabled kind: a URL ("http://", "https://", "www."),
// an e-mail address (text@text.text) or a telephone number (7+ digits).
bool FindLink(const Base::String& text, unsigned long mask, Base::String& link, LinkType& type) {
    std::u16string s = text.ToStdString();
    size_t start = 0;
    while (start < s.size()) {
        while (start < s.size() && (s[start] == u' ' || s[start] == u'\n')) ++start;
        size_t end = start;
        while (end < s.size() && s[end] != u' ' && s[end] != u'\n') ++end;
        std::u16string word = s.substr(start, end - start);
        if (!word.empty()) {
            bool url = word.rfind(u"http://", 0) == 0 || word.rfind(u"https://", 0) == 0 || word.rfind(u"www.", 0) == 0;
            size_t at = word.find(u'@');
            bool email = at != std::u16string::npos && at > 0 && word.find(u'.', at) != std::u16string::npos;
            int digits = 0;
            bool phone = true;
            for (char16_t c : word) {
                if (c >= u'0' && c <= u'9') ++digits;
                else if (c != u'+' && c != u'-' && c != u'(' && c != u')') phone = false;
            }
            phone = phone && digits >= 7;
            if ((mask & LINK_TYPE_URL) && url) type = LINK_TYPE_URL;
            else if ((mask & LINK_TYPE_EMAIL) && email) type = LINK_TYPE_EMAIL;
            else if ((mask & LINK_TYPE_TEL) && phone) type = LINK_TYPE_TEL;
            else {
                start = end;
                continue;
            }
            link = Base::String(word.c_str());
            return true;
        }
        start = end;
    }
    return false;
}
}  // namespace

result TextBox::Construct(const Rectangle& rect, TextBoxBorder border) {
    border_ = border;
    SetFocusable(false);
    return SetBounds(rect);
}

result TextBox::SetText(const Base::String& text) {
    text_ = text;
    RequestRedraw();
    return E_SUCCESS;
}

result TextBox::AppendText(const Base::String& text) {
    text_.Append(text);
    RequestRedraw();
    return E_SUCCESS;
}

result TextBox::SetTextSize(int size) {
    if (size <= 0) return E_INVALID_ARG;
    textSize_ = size;
    return E_SUCCESS;
}

result TextBox::SetTextColor(TextBoxTextColor type, const Color& color) {
    if (type == TEXT_BOX_TEXT_COLOR_NORMAL) textColor_ = color;
    return E_SUCCESS;
}

bool TextBox::ClickFirstLink() {
    Base::String link;
    LinkType type = LINK_TYPE_NONE;
    if (!FindLink(text_, linkMask_, link, type)) return false;
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IUiLinkEventListener*> listeners = linkListeners_;
    for (IUiLinkEventListener* l : listeners) {
        if (!*token) break;
        l->OnLinkClicked(*this, link, type, link);
    }
    return true;
}

void TextBox::PaintSelf(UiPainter& painter, const Rectangle& screen) {
    PaintBackground(painter, screen);
    if (border_ != TEXT_BOX_BORDER_NONE) painter.Outline(screen, Color(0xA0, 0xA0, 0xA0));
    painter.WrappedText(Rectangle(screen.x + 8, screen.y + 6, screen.width - 16, screen.height - 12), text_, textSize_,
                        textColor_);
}

}}}  // namespace Qel::Ui::Controls
