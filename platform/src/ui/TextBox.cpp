#include "Qel/Ui/Controls/TextBox.h"

#include "graphics/LinkDetector.h"
#include "ui/UiDispatch.h"
#include "ui/UiPainter.h"

namespace Qel { namespace Ui { namespace Controls {

using Graphics::Color;
using Graphics::Rectangle;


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
    std::vector<Graphics::DetectedLink> links = Graphics::DetectLinks(text_.ToStdString(), linkMask_);
    if (links.empty()) return false;
    Base::String shown;
    text_.SubString(links[0].start, links[0].length, shown);
    Base::String link(links[0].link.c_str());
    LinkType type = links[0].type;
    DispatchScope scope;
    auto token = GetLifeToken();
    std::vector<IUiLinkEventListener*> listeners = linkListeners_;
    for (IUiLinkEventListener* l : listeners) {
        if (!*token) break;
        l->OnLinkClicked(*this, shown, type, link);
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
