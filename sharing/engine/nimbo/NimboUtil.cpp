#include "nimbo/NimboUtil.h"

#include "Qel/App/AppResource.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "app/Pelago.h"
#include "form/FormMain.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace Nimbo {

namespace {

int g_badges[3] = {0, 0, 0};
FormHelper::ControlBackPage g_backPage;

int TextWidth(const Qel::Graphics::Font* font, const String& text, int length)
{
    Qel::Graphics::Dimension size;
    if (font == nullptr || IsFailed(font->GetTextExtent(text, length, size))) return -1;
    return size.width;
}

void SetIcon(ButtonItem& button, const wchar_t* normal, const wchar_t* pressed = nullptr)
{
    Util::CSmartImageResource* images = Util::CSmartImageResource::GetInstance();
    if (Qel::Graphics::Bitmap* icon = images->GetResource(String(normal))) button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
    if (pressed != nullptr)
        if (Qel::Graphics::Bitmap* icon = images->GetResource(String(pressed)))
            button.SetIcon(BUTTON_ITEM_STATUS_PRESSED, icon);
}

void SetHeaderButton(Header& header, ButtonPosition position, int actionId, const wchar_t* icon,
                     const wchar_t* pressed = nullptr)
{
    ButtonItem button;
    button.Construct(BUTTON_ITEM_STYLE_ICON, actionId);
    SetIcon(button, icon, pressed);
    header.SetButton(position, button);
}

void AddFooterItem(Footer& footer, int actionId, const String& text, const wchar_t* icon = nullptr)
{
    FooterItem item;
    item.Construct(actionId);
    item.SetText(text);
    if (icon)
        if (Qel::Graphics::Bitmap* bitmap = Util::CSmartImageResource::GetInstance()->GetResource(String(icon)))
            item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, bitmap);
    footer.AddItem(item);
}

}  // namespace

namespace Util {

Qel::Graphics::Bitmap* LoadBitmapN(const String& name)
{
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    return res ? res->GetBitmapN(name) : nullptr;
}

result GetStringRes(const String& id, String& text)
{
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    return res ? res->GetString(id, text) : E_INVALID_STATE;
}

String GetStringRes(const String& id)
{
    String text;
    if (IsFailed(GetStringRes(id, text))) text.Clear();
    return text;
}

void EllipsisedString(const Qel::Graphics::Font* font, int maxWidth, String& text, int ellipsisWidth)
{
    int length = text.GetLength();
    int whole = TextWidth(font, text, length);
    if (whole < 0 || whole < maxWidth) return;
    if (ellipsisWidth == 0) ellipsisWidth = std::max(0, TextWidth(font, String(L"..."), 3));
    int available = maxWidth - ellipsisWidth;
    int n = length;
    int width = whole;
    while (n > 0 && width >= available) {
        int shorter = width > 0 ? static_cast<int>(static_cast<long long>(std::max(available, 0)) * n / width) : 0;
        shorter = std::min(shorter, n - 1);
        n = std::max(shorter, 0);
        width = n > 0 ? TextWidth(font, text, n) : 0;
        if (width < 0) break;
    }
    while (n < length) {
        int next = TextWidth(font, text, n + 1);
        if (next < 0 || next >= available) break;
        ++n;
    }
    if (n >= length) return;
    text.SetLength(n);   // no room for any character leaves only the dots
    text.Append(L"...");
}

CSmartImageResource* CSmartImageResource::GetInstance()
{
    static CSmartImageResource* instance = new CSmartImageResource();
    return instance;
}

Qel::Graphics::Bitmap* CSmartImageResource::GetResource(const String& name)
{
    auto found = cache_.find(name.ToStdString());
    if (found != cache_.end()) return found->second.get();
    Qel::Graphics::Bitmap* bitmap = LoadBitmapN(name);
    if (bitmap == nullptr) return nullptr;
    cache_.emplace(name.ToStdString(), std::unique_ptr<Qel::Graphics::Bitmap>(bitmap));
    return bitmap;
}

Qel::Graphics::Bitmap* CSmartImageResource::GetNinePatchedBitmapN(const String& name,
                                                                  const Qel::Graphics::Rectangle& bounds)
{
    std::unique_ptr<Qel::Graphics::Bitmap> source(LoadBitmapN(name));
    Qel::Graphics::Canvas canvas;
    canvas.Construct(Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height));
    if (source) canvas.DrawNinePatchedBitmap(Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height), *source);
    auto bitmap = std::make_unique<Qel::Graphics::Bitmap>();
    if (IsFailed(bitmap->Construct(canvas, Qel::Graphics::Rectangle(0, 0, bounds.width, bounds.height)))) return nullptr;
    return bitmap.release();
}

Qel::Graphics::Bitmap* CSmartImageResource::GetNinePatchedBitmapN(const String& name,
                                                                  const Qel::Graphics::Dimension& size)
{
    return GetNinePatchedBitmapN(name, Qel::Graphics::Rectangle(0, 0, size.width, size.height));
}

}  // namespace Util

void FormHelper::ControlBackPage::OnFormBackRequested(Form&)
{
    FormMain* main = pApp ? pApp->GetFormMain() : nullptr;
    if (main) main->SwitchForm(main->GetPreviousFormId(), nullptr, -1, -1);
}

result FormHelper::SetFormHeader(Form* form, Qel::Ui::IActionEventListener* listener, AmbrelHeaderType type)
{
    Header* header = form ? form->GetHeader() : nullptr;
    if (header == nullptr) return E_FAILURE;
    if (listener) header->AddActionEventListener(*listener);
    switch (type) {
    case HEADER_CONTENT:
        SetHeaderButton(*header, BUTTON_POSITION_LEFT, 20481, L"header_icon_list.png");
        SetHeaderButton(*header, BUTTON_POSITION_RIGHT, 20482, L"header_icon_delete.png");
        break;
    case HEADER_FRIENDS:
        SetHeaderButton(*header, BUTTON_POSITION_LEFT, 20484, L"header_icon_invite.png");
        SetHeaderButton(*header, BUTTON_POSITION_RIGHT, 20485, L"header_icon_inbox.png");
        header->SetTitleText(Util::GetStringRes(String(L"IDS_AMBR_TAB4_FRIENDS")));
        break;
    case HEADER_DELETE: SetHeaderButton(*header, BUTTON_POSITION_RIGHT, 20483, L"header_icon_delete.png"); break;
    case HEADER_FIND_FRIENDS:
        SetHeaderButton(*header, BUTTON_POSITION_RIGHT, 20486, L"00_header_icon_facebook.png",
                        L"00_header_icon_facebook_press.png");
        header->SetButtonEnabled(BUTTON_POSITION_RIGHT, true);
        header->SetTitleText(Util::GetStringRes(String(L"IDS_AMBR_HEADER_FIND_FRIENDS")));
        break;
    case HEADER_SELECT_FRIENDS:
        header->SetTitleText(Util::GetStringRes(String(L"IDS_AMBR_HEADER_SELECT_FRIENDS")));
        break;
    default: break;
    }
    return E_SUCCESS;
}

result FormHelper::UpdateHeaderTitle(Form* form, const String& title, const String& description)
{
    Header* header = form ? form->GetHeader() : nullptr;
    if (header == nullptr) return E_FAILURE;
    result r = header->SetTitleText(title);
    if (!description.IsEmpty()) r = header->SetDescriptionText(description);
    header->Invalidate(true);
    return r;
}

result FormHelper::SetFormFooter(Form* form, Qel::Ui::IActionEventListener* listener, unsigned long kind,
                                 FooterTabIndex selectedTab)
{
    Footer* footer = form ? form->GetFooter() : nullptr;
    if (footer == nullptr) return E_FAILURE;
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    footer->RemoveBackButton();   // a kind without a back key shows none
    if (listener) footer->AddActionEventListener(*listener);
    footer->SetStyle(0);
    auto text = [](const wchar_t* id) { return Util::GetStringRes(String(id)); };
    bool back = false;
    switch (kind) {
    case 1: {
        footer->SetStyle(4);
        AddFooterItem(*footer, 24577, text(L"IDS_AMBR_TAB4_MY_CONTENT"), L"footer_icon_contents.png");
        AddFooterItem(*footer, 24578, text(L"IDS_AMBR_TAB4_FRIENDS"), L"footer_icon_friend.png");
        AddFooterItem(*footer, 24579, text(L"IDS_COM_BODY_SETTINGS"), L"footer_icon_setting.png");
        if (selectedTab >= 0) footer->SetItemSelected(selectedTab);
        for (int tab = 0; tab < 3; ++tab)
            if (g_badges[tab] > 0) footer->SetItemNumberedBadgeIcon(tab, g_badges[tab]);
        break;
    }
    case 2: AddFooterItem(*footer, 24596, text(L"IDS_AMBR_SK2_SEND_REQUEST")); AddFooterItem(*footer, 24594, text(L"IDS_COM_SK_CANCEL")); break;
    case 3: AddFooterItem(*footer, 24596, text(L"IDS_COM_SK_OK")); AddFooterItem(*footer, 24594, text(L"IDS_COM_SK_CANCEL")); break;
    case 4: back = true; break;
    case 5: AddFooterItem(*footer, 24597, text(L"IDS_COM_BODY_DELETE_ALL")); back = true; break;
    case 6: AddFooterItem(*footer, 24598, text(L"IDS_AMBR_SK3_ACCEPT")); AddFooterItem(*footer, 24599, text(L"IDS_AMBR_SK3_DECLINE")); back = true; break;
    case 7: AddFooterItem(*footer, 24600, text(L"IDS_COM_SK_DELETE")); AddFooterItem(*footer, 24594, text(L"IDS_COM_SK_CANCEL")); break;
    case 8: AddFooterItem(*footer, 24832, text(L"IDS_AMBR_SK4_SHARE")); AddFooterItem(*footer, 24594, text(L"IDS_COM_SK_CANCEL")); break;
    default:
        if (kind & 0x100) AddFooterItem(*footer, 24832, text(L"IDS_AMBR_SK4_SHARE_VIA"));
        if (kind & 0x1000) AddFooterItem(*footer, 24833, text(L"IDS_AMBR_SK4_OPEN_IN_BROWSER"));
        if (kind & 0x10000) AddFooterItem(*footer, 24834, text(L"IDS_AMBR_SK4_SAVE_IMAGE"));
        if (kind & 0x100000) AddFooterItem(*footer, 24835, String(L"Show on map"));
        back = true;
        break;
    }
    if (back) {
        footer->SetBackButton();
        form->SetFormBackEventListener(&g_backPage);
    }
    return E_SUCCESS;
}

result FormHelper::SetHeaderIconButton(Form* form, ButtonPosition position, int actionId, const String& icon)
{
    Header* header = form ? form->GetHeader() : nullptr;
    if (header == nullptr) return E_FAILURE;
    ButtonItem button;
    button.Construct(BUTTON_ITEM_STYLE_ICON, actionId);
    if (Qel::Graphics::Bitmap* bitmap = Util::CSmartImageResource::GetInstance()->GetResource(icon))
        button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, bitmap);
    header->SetButton(position, button);
    header->Invalidate(true);
    return E_SUCCESS;
}

result FormHelper::UpdateFooterItemNumberedBadge(Form* form, FooterTabIndex tab, int number)
{
    Footer* footer = form ? form->GetFooter() : nullptr;
    if (footer == nullptr || tab < 0 || tab > 2) return E_FAILURE;
    result r = footer->SetItemNumberedBadgeIcon(tab, number);
    footer->Invalidate(true);
    g_badges[tab] = number;
    return r;
}

int FormHelper::GetStoredBadge(FooterTabIndex tab) { return tab >= 0 && tab <= 2 ? g_badges[tab] : 0; }

namespace Helper {

result CMessageBoxHelper::OpenMsgBox(const String& title, const String& text, int style, unsigned long timeout)
{
    MessageBox box;
    result r = box.Construct(title, text, static_cast<MessageBoxStyle>(style), timeout);
    if (IsFailed(r)) return r;
    int modal = 0;
    return box.ShowAndWait(modal);
}

result CMessageBoxHelper::OpenMsgBox(const String& text, unsigned long timeout)
{
    return OpenMsgBox(String(), text, 0, timeout);
}

}  // namespace Helper

}  // namespace Nimbo
