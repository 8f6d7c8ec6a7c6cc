#include "ChatMessageViewer.h"

#include "ChatMeidaManager.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRChatMessagePopup.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/CustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using namespace Qel::Ui::Controls;

ChatMessageViewer::ChatMessageViewer() = default;

void ChatMessageViewer::TextDeleter::operator()(Qel::Graphics::EnrichedText* text) const {
    QMRSystemUtil::Delete(text);
}

ChatMessageViewer::~ChatMessageViewer() = default;

void ChatMessageViewer::InitMessageViewer(const String& title, const String& description, const String& message) {
    __title = title;
    __description = description;
    __message = message;
}

bool ChatMessageViewer::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetOrientationType();
    return true;
}

result ChatMessageViewer::OnInitializing() {
    SetHeaderStyle(HEADER_CHAT_OTHER, __title, __description);
    SetFooterStyle(FOOTER_BACK);
    QMRChatMessageEmoticons::GetInstance();
    CreateTextViewer();
    return E_SUCCESS;
}

void ChatMessageViewer::CreateTextViewer() {
    __pList = new ListView();
    __pList->Construct(GetClientRect(), false, false);
    __pList->SetName(String("List"));
    __pList->SetItemProvider(*this);
    __pList->AddUiLinkEventListener(*this);
    __pList->SetTextOfEmptyList(String());
    __pList->SetBackgroundColor(Qel::Graphics::Color::COLOR_WHITE);
    AddControl(*__pList);
}

ListItemBase* ChatMessageViewer::CreateItem(int, int) { return CreatMessageViewerItem(); }

bool ChatMessageViewer::DeleteItem(int, ListItemBase* item, int) {
    auto text = __texts.find(item);
    if (text != __texts.end()) {
        if (text->second.get() == __pText) __pText = nullptr;
        __texts.erase(text);
    }
    delete item;
    return true;
}

ListItemBase* ChatMessageViewer::CreatMessageViewerItem() {
    Qel::Graphics::Rectangle area = GetClientRect();
    std::unique_ptr<Qel::Graphics::EnrichedText, TextDeleter> text(QMRChatMessageEmoticons::MergeTextEmoticon(__message, Dimension(area.width, 65535),
                                                             Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                             Qel::Graphics::TEXT_ALIGNMENT_TOP,
                                                             Qel::Graphics::Color::COLOR_BLACK, TEXT_SIZE, true, false));
    if (!text) return nullptr;
    __pText = text.get();
    // The widest line and the height of all lines.
    int width = 0;
    for (int line = 0; line < __pText->GetTotalLineCount(); ++line) {
        Dimension extent;
        int fitted = 0;
        if (__pText->GetTextExtent(__pText->GetFirstTextIndex(line), __pText->GetLineLength(line), extent, fitted) ==
            E_SUCCESS)
            width = std::max(width, extent.width);
    }
    int height = std::max(__pText->GetTotalLineHeight(), 1);
    width = std::max(width, 1);
    __pText->SetSize(Dimension(area.width, height));
    auto* item = new CustomItem();
    item->Construct(Dimension(width, height), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Qel::Graphics::Rectangle(0, 0, width, height), ELEMENT_TEXT, *__pText);
    item->SetElementSelectionEnabled(ELEMENT_TEXT, true);
    __texts[item] = std::move(text);
    return item;
}

void ChatMessageViewer::OnLinkClicked(const Qel::Ui::Control&, const String&, Qel::Ui::LinkType type,
                                      const String& link) {
    if (type == Qel::Ui::LINK_TYPE_TEL) {
        QMRChatMessagePopup::AppControlCall(link, true);
        return;
    }
    if (type != Qel::Ui::LINK_TYPE_URL && type != Qel::Ui::LINK_TYPE_EMAIL) return;
    ChatMeidaManager media;
    if (type == Qel::Ui::LINK_TYPE_URL) media.AppControlBrowser(link);
    else media.MessageAppControlEmailSample(link);
    media.AutoDelete();
}

void ChatMessageViewer::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    if (__pList) {
        __pList->SetBounds(GetClientRect());
        __pList->UpdateList();
    }
    RequestRedraw();
}
