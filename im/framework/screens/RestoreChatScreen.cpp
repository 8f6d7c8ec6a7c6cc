/*
 * Shows one saved conversation as rows of chat bubbles and lets the user protect, unprotect or
 * delete it. The screen owns the list, the two bubble pictures and the delete popup; one static
 * controller, shared by all such screens, holds the loaded messages. Asking for the item count
 * loads the messages of the selected key once, and rows are built only from that cache, so a count
 * must come before a row. A change of selection shows only after the cache is cleared, as
 * updateScreen does. Footer and popup buttons both end in processAction.
 */
#include "screens/RestoreChatScreen.h"

#include <algorithm>
#include <memory>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "screen/BackKeyPopup.h"
#include "emoticon/EmoticonTables.h"
#include "navigation/ImEvents.h"
#include "screens/RestoreScreen.h"
#include "screens/list/OwnedCustomItem.h"
#include "store/ContactIconModel.h"
#include "store/Message.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// Borrowed pointers: the screen that loaded the pictures owns them, lends them here in
// OnInitializing and takes them back in its destructor. While both are null a bubble draws no
// background.
const Qel::Graphics::Bitmap* RestoreChatMessageBubble::m_pBitmap_send = nullptr;
const Qel::Graphics::Bitmap* RestoreChatMessageBubble::m_pBitmap_receive = nullptr;

namespace {

// OpenLink has a case for each of these three kinds; a kind added here alone would be shown as a
// link that does nothing when tapped.
constexpr unsigned long kLinkMask = Qel::Graphics::LINK_TYPE_URL | Qel::Graphics::LINK_TYPE_EMAIL |
                                    Qel::Graphics::LINK_TYPE_TEL;

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Returns a copy of the selected key, or an empty string when nothing is selected, so callers pass
// the result on without a null check.
String Key()
{
    String* key = RestoreController::GetSelectedConversation();
    return key ? *key : String();
}

// Plain text in black, the build's emoticon codes in it as their pictures.
void AddPlainRun(Qel::Graphics::EnrichedText& out, const String& text, const Qel::Graphics::Font& font)
{
    // Empty runs are dropped here, so a text that starts with an emoticon, or has two side by
    // side, adds no empty element between the pictures.
    auto addText = [&](const String& run) {
        if (run.IsEmpty()) return;
        auto* element = new Qel::Graphics::TextElement();
        element->Construct(run);
        element->SetTextColor(Color::COLOR_BLACK);
        element->SetFont(font);
        out.Add(*element);
    };
    std::vector<EmoticonPos> found = ParseText(text);
    // The loop below walks the text once from left to right, so the codes must come in order of
    // position; one out of order would be taken for an overlap and skipped.
    std::sort(found.begin(), found.end(), [](const EmoticonPos& a, const EmoticonPos& b) { return a.position < b.position; });
    // First character not yet put out. With a code of length 2 at position 3 of an 8-character
    // text, the run 0 to 2 goes out, then the picture, at becomes 5, and the last three characters
    // follow as the rest.
    int at = 0;
    for (const EmoticonPos& emoticon : found) {
        if (emoticon.position < at) continue;   // inside one taken already
        std::unique_ptr<Qel::Graphics::Bitmap> picture(IMManager::GetBitmapN(emoticon.image));
        // Without a picture at stays where it is, so the characters of the code go out as ordinary
        // text with the next run.
        if (!picture) continue;
        String run;
        text.SubString(at, emoticon.position - at, run);
        addText(run);
        out.Add(*picture);
        at = emoticon.position + emoticon.length;
    }
    String rest;
    text.SubString(at, rest);
    addText(rest);
}
// Received rows stand on the left. A type that is neither sent nor received gets a row without a
// bubble.
bool IsReceivedType(int type) { return type == 0 || type == 3; }

}  // namespace

// The platform element reports a link by its text but not its place, so the link is searched for
// in the rest and the text is cut around it. For a 20-character text with a 9-character link at 4,
// the runs are characters 0 to 3, the link, and a tail from 13 that goes through the loop again.
std::vector<LinkSegment> SplitLinkSegments(const String& text)
{
    std::vector<LinkSegment> out;
    String rest(text);
    // Each turn takes at least one character off the rest, so the scan ends.
    while (!rest.IsEmpty()) {
        Qel::Graphics::TextElement probe;
        probe.Construct(rest, kLinkMask);
        String link = probe.GetLink();
        int at = -1;
        // Three cases end the scan with the whole rest as plain text: no link, an empty link, or a
        // link whose text is not found in the rest. An empty link has to stop here, because it
        // would take nothing off the rest and the loop would not end.
        if (probe.GetLinkType() == Qel::Graphics::LINK_TYPE_NONE || link.IsEmpty() ||
            IsFailed(rest.IndexOf(link, 0, at)) || at < 0) {
            out.push_back({rest, Qel::Graphics::LINK_TYPE_NONE, String()});
            break;
        }
        if (at > 0) {
            String head;
            rest.SubString(0, at, head);
            out.push_back({head, Qel::Graphics::LINK_TYPE_NONE, String()});
        }
        out.push_back({link, probe.GetLinkType(), link});
        String tail;
        rest.SubString(at + link.GetLength(), tail);
        rest = tail;
    }
    return out;
}

// ---- Bubble ----

RestoreChatMessageBubble::RestoreChatMessageBubble(bool isSent, IMView*) : isSent_(isSent) {}

// A sent bubble without its own picture falls back to the received one. The nine-patch drawing
// stretches the picture to the bubble's rectangle, whatever the text size.
bool RestoreChatMessageBubble::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    const Qel::Graphics::Bitmap* bitmap = isSent_ && m_pBitmap_send ? m_pBitmap_send : m_pBitmap_receive;
    if (bitmap != nullptr) canvas.DrawNinePatchedBitmap(rect, *bitmap);
    return false;
}

// ---- Controller ----

RestoreChatController* RestoreChatController::Get()
{
    static RestoreChatController controller;   // the global controller of the saved-conversation view
    return &controller;
}

RestoreChatController::~RestoreChatController() = default;

// Frees the messages and marks them as not loaded. Until the next processGetItemCount loads them
// again, processCreateItem returns null.
void RestoreChatController::CleanSavedMessageList()
{
    messages_.clear();
    loaded_ = false;
}

// Loads on the first call and answers from the cache afterwards. A missing store or a null list
// also counts as loaded, with zero rows, so it is not tried again before CleanSavedMessageList.
int RestoreChatController::processGetItemCount(IMView*)
{
    if (!loaded_) {
        SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
        Qel::Base::Collection::ArrayList* list = saved ? saved->GetAllMessagesWithUser(Key()) : nullptr;
        messages_.clear();
        if (list != nullptr) {
            // Each message passes into a unique_ptr here, which makes messages_ its owner.
            for (int i = 0; i < list->GetCount(); ++i) messages_.emplace_back(static_cast<Message*>(list->GetAt(i)));
            // Empties the list but must leave the messages alive, since messages_ owns them by
            // now; only the list object itself is deleted.
            list->RemoveAll(false);
            delete list;
        }
        loaded_ = true;
    }
    return static_cast<int>(messages_.size());
}

ListItemBase* RestoreChatController::processCreateItem(int index, int, IMView* view)
{
    if (!loaded_ || view == nullptr || index < 0 || index >= static_cast<int>(messages_.size())) return nullptr;
    Message* message = messages_[index].get();
    String time = IMManager::GetTimeAsString(&message->GetTimeStamp());
    return LayoutChatListViewItem(String(message->GetMessage()), time, message->GetMessageType(),
                                  view->GetClientAreaBounds(), view);
}

// Rows leave LayoutChatListViewItem as raw pointers, and this is where those given to the list are
// freed.
bool RestoreChatController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// Constructs out itself, so it needs a fresh object on each call. The row layout calls it twice
// for one text: once at full width to measure, once at the final width.
void RestoreChatController::CreateEnrichedText(Qel::Graphics::EnrichedText& out, const String& text, int width,
                                               int height)
{
    out.Construct(Qel::Graphics::Dimension(width, height));
    out.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_LEFT);
    out.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    out.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    out.SetTextAbbreviationEnabled(false);
    out.SetLineSpace(2);
    for (const LinkSegment& segment : SplitLinkSegments(text)) {
        // The font is made anew for each segment, because a link underlines it and the underline
        // must not carry over to the plain text that follows.
        Qel::Graphics::Font font;
        font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30);
        if (segment.type == Qel::Graphics::LINK_TYPE_NONE) {
            AddPlainRun(out, segment.text, font);
        } else {
            auto* element = new Qel::Graphics::TextElement();
            element->Construct(segment.type, segment.text, segment.link);
            element->SetTextColor(Color::COLOR_BLUE);
            element->SetLinkColor(Color::COLOR_BLUE);
            font.SetUnderline(true);
            element->SetFont(font);
            out.Add(*element);
        }
        out.Refresh();
    }
}

const Color RestoreChatController::kRowBackground(40, 44, 56, 255);

// Looks the partner up in the store by the selected key and frees the returned string. When there
// is no store or no partner, the empty name leads to the default picture.
CustomItem* RestoreChatController::LayoutChatListViewItem(const String& text, const String& time, int type,
                                                          const Rectangle& clientArea, IMView* view)
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    std::unique_ptr<String> partner(saved ? saved->GetUserIdFromTimeStampId(Key()) : nullptr);
    return LayoutChatListViewItem(text, time, type, clientArea, view, partner ? *partner : String());
}

// Works in two passes: the text is measured at the full client width to find its natural width T,
// T is capped, and the text is wrapped again at T to get its height L. All positions of bubble,
// text and time are then derived from T, L and the bubble height B.
CustomItem* RestoreChatController::LayoutChatListViewItem(const String& text, const String& time, int type,
                                                          const Rectangle& clientArea, IMView* view,
                                                          const String& partner)
{
    int w = clientArea.width;
    // A client width of exactly 480 counts as portrait; any other width takes the landscape
    // limits.
    bool portrait = w == 480;
    int T = 0;
    {
        Qel::Graphics::EnrichedText measure;
        CreateEnrichedText(measure, text, clientArea.width, clientArea.height);
        Qel::Graphics::Dimension extent;
        int shown = 0;
        measure.GetTextExtent(0, measure.GetTextLength(), extent, shown);
        T = extent.width;
        measure.RemoveAll(true);
    }
    // The cap keeps room beside the bubble. A sent text at the portrait cap of 285 puts the state
    // mark at 480 - 285 - 36 - 8 - 140 = 11, so a cap raised by more than 11 would push it over
    // the left edge.
    int maxWidth = IsSentState(type) ? (portrait ? 285 : 440) : (portrait ? 270 : 470);
    T = std::min(T, maxWidth);
    auto wrapped = std::make_unique<Qel::Graphics::EnrichedText>();
    // An empty text measures 0 wide, so the width is held at 1 or more here and in SetSize below.
    CreateEnrichedText(*wrapped, text, std::max(T, 1), clientArea.height);
    int L = wrapped->GetTotalLineHeight();
    // The bubble is 12 higher than its text but at least 48, the height of the partner's picture.
    // L = 30 gives 48 and L = 70 gives 82; the row adds 12 more, 6 above and 6 below.
    int B = std::max(L + 12, 48);
    // Widens a tall, very narrow bubble: T = 20 with L = 60 gives B = 72, so T becomes 25. The
    // text is not wrapped again, and L stays as measured.
    if (B > 60 && T <= 24) T = 25;
    wrapped->SetSize(std::max(T, 1), L);
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, B + 12), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(kRowBackground);
    const Color white(255, 255, 255, 255);
    if (IsSentState(type)) {
        // Stays false if the setting can't be read, which picks the wider 12-hour distance.
        bool twentyFour = false;
        Qel::System::SettingInfo::GetValue(String("24HourFormatSelected"), twentyFour);
        item->AddOwnedElement(Rectangle(w - 36 - T, 6, T + 36, B), kBubble, new RestoreChatMessageBubble(true, view));
        // The release hands the text to the row. Only one branch runs, so it is handed over at
        // most once.
        item->AddOwnedElement(Rectangle(w - 24 - T, 10, T, L), kText, wrapped.release());
        // Type 2 is the sent state that shows its time. The bubble's left edge is at w - T - 36,
        // so the time starts 64 to its left with the 24-hour clock and 100 with the 12-hour one,
        // for any T.
        if (type == 2) {
            item->AddElement(Rectangle(w - T - (twentyFour ? 100 : 136), B - 26, 125, 32), kTime, time, 24, white,
                             white, white, false);
        } else {
            // Not delivered (yet): the state instead of the time, "being
            // sent" in grey, "not sent" and "unconfirmed" (it may have
            // arrived) in red.
            const Color tone = IsUndelivered(type) ? Color(255, 140, 140, 255) : Color(190, 190, 196, 255);
            // Sent types other than 2, 4 and 6 read as being sent. The words depend on these
            // numbers and the colour on IsUndelivered, so a new failed type has to be handled in
            // both.
            const char* id = type == 4 ? "IDS_MESSAGE_NOT_SENT" : type == 6 ? "IDS_MESSAGE_UNCONFIRMED" : "IDS_MESSAGE_SENDING";
            String state = IMManager::GetStringFromResource(String(id));
            // The mark's right edge is at w - T - 44, which leaves a gap of 8 before the bubble.
            item->AddElement(Rectangle(w - T - 36 - 8 - kStateWidth, B - 26, kStateWidth, 32), kTime, state, 24, tone,
                             tone, tone, false);
        }
    } else if (IsReceivedType(type)) {
        // Stays null when the partner is empty, the icon store is missing, or no icon or bitmap
        // comes back; the default picture then takes its place. If that fails too, the row has no
        // picture and the bubble keeps its position.
        std::unique_ptr<Qel::Graphics::Bitmap> picture;
        if (!partner.IsEmpty() && IMManager::GetContactIconModel() != nullptr) {
            std::unique_ptr<ContactIcon> icon(IMManager::GetContactIconModel()->GetImage(IMString(partner)));
            if (icon) picture.reset(IMManager::GetBitmapFromContactIcon(icon.get()));
        }
        if (!picture) picture.reset(IMManager::GetBitmapN(String("no_contacts.png")));
        item->AddOwnedElement(Rectangle(60, 6, T + 36, B), kBubble, new RestoreChatMessageBubble(false, view));
        if (picture) item->AddElement(Rectangle(8, 6, 48, 48), kPicture, *picture);
        item->AddOwnedElement(Rectangle(80, 10, T, L), kText, wrapped.release());
        // The bubble ends at 60 + T + 36 = T + 96, so the time starts 8 to its right.
        item->AddElement(Rectangle(T + 104, B - 26, 125, 32), kTime, time, 24, white, white, white, false);
    } else {
        // No row took the text over in this case. The row is still returned, empty but with its
        // full height.
        wrapped->RemoveAll(true);
    }
    return item.release();
}

void RestoreChatController::OpenLink(Qel::Ui::LinkType type, const String& link)
{
    const char* provider = nullptr;
    const char* operation = nullptr;
    // The list owns its strings, so the arguments added below are freed with it when the method
    // returns.
    Qel::Base::Collection::ArrayList args(Qel::Base::Collection::ElementOwnership::Owned);
    args.Construct(10);
    switch (type) {
    case Qel::Graphics::LINK_TYPE_URL:
        provider = "qel.appcontrol.BROWSER";
        operation = "qel.appcontrol.operation.DEFAULT";
        args.Add(new String(String("url:") + link));
        break;
    case Qel::Graphics::LINK_TYPE_TEL:
        provider = "qel.appcontrol.provider.call";
        operation = "qel.appcontrol.operation.default";
        args.Add(new String(String("tel:") + link));
        args.Add(new String("type:voice"));
        break;
    case Qel::Graphics::LINK_TYPE_EMAIL:
        provider = "qel.appcontrol.provider.email";
        operation = "qel.appcontrol.operation.compose";
        args.Add(new String(String("to:") + link));
        break;
    default: return;
    }
    std::unique_ptr<Qel::App::AppControl> control(
        Qel::App::AppManager::GetInstance()->FindAppControlN(String(provider), String(operation)));
    // When no application control is found for the link, the tap has no effect.
    if (control) control->Start(&args, nullptr);
}

void RestoreChatController::processOnLinkClicked(Qel::Ui::Control&, const String&, Qel::Ui::LinkType type,
                                                 const String& link, IMView*)
{
    OpenLink(type, link);
}

void RestoreChatController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<RestoreChatScreen*>(view);
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    if (screen == nullptr || saved == nullptr) return;
    switch (actionId) {
    case kProtectOn:
        saved->ProtectConversation(Key());
        // UpdateFooter reads the protection back from the store, so it must come after the change.
        // The same holds when protection is turned off.
        screen->UpdateFooter();
        screen->RequestRedraw();
        break;
    case kProtectOff:
        saved->UnProtectConversation(Key());
        screen->UpdateFooter();
        screen->RequestRedraw();
        break;
    case kDelete:
        // This call sets the popup pointer, so the two calls after it can use it without a null
        // check.
        screen->CreateDeleteConfirmationPopup();
        screen->GetDeletePopup()->SetShowState(true);
        screen->GetDeletePopup()->Show();
        break;
    case kDeleteYes:
        // Protected copies offer no delete; the store keeps them all the same.
        if (!saved->IsConversationProtectedWithUser(Key())) saved->DeleteSavedConversation(Key());
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
        screen->RemoveDeletePopup(false);
        break;
    // After No the user stays on this screen, so a redraw is requested; after Yes the event asks
    // for another screen and the redraw is left out.
    case kDeleteNo: screen->RemoveDeletePopup(true); break;
    default: break;
    }
}

void RestoreChatController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversations));
}

void RestoreChatController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    auto* screen = dynamic_cast<RestoreChatScreen*>(view);
    if (screen == nullptr || screen->GetList() == nullptr) return;
    Rectangle client = screen->GetClientAreaBounds();
    // Row layout depends on the client width, so the list gets its new bounds before its rows are
    // renewed. The messages stay cached.
    screen->GetList()->SetBounds(0, 0, client.width, client.height);
    screen->GetList()->UpdateList();
    screen->Draw();
}

// ---- Screen ----

RestoreChatScreen::~RestoreChatScreen()
{
    RemoveDeletePopup(false);
    // Cleared only if they still point at this screen's pictures, which are freed right after this
    // body. Another screen may have lent its own by now, and those must stay.
    if (RestoreChatMessageBubble::m_pBitmap_send == sent_.get()) RestoreChatMessageBubble::m_pBitmap_send = nullptr;
    if (RestoreChatMessageBubble::m_pBitmap_receive == received_.get())
        RestoreChatMessageBubble::m_pBitmap_receive = nullptr;
}

bool RestoreChatScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("RestoreChatScreen"));
    return true;
}

void RestoreChatScreen::UpdateFooter()
{
    Footer* footer = GetFooter();
    // The footer is rebuilt from nothing on each call; without this the items would pile up with
    // every change of protection.
    footer->RemoveAllItems();
    footer->SetBackButton();
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    // Without a store the conversation counts as unprotected.
    bool locked = saved != nullptr && saved->IsConversationProtectedWithUser(Key());
    auto add = [&](int action, const char* textId) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    };
    if (locked) {
        add(RestoreChatController::kProtectOff, "IDS_PROTECTION_OFF");
    } else {
        add(RestoreChatController::kProtectOn, "IDS_PROTECTION_ON");
        add(RestoreChatController::kDelete, "IDS_DELETE");
    }
}

result RestoreChatScreen::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    GetHeader()->SetStyle(HEADER_STYLE_TITLE);
    GetHeader()->SetTitleText(Key());
    GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    GetFooter()->AddActionEventListener(*this);
    UpdateFooter();
    Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, client.width, client.height), false, false);
    list_->SetName(String("IDC_SAVED_MESSAGES"));
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetSweepEnabled(false);
    list_->SetBackgroundColor(RestoreChatController::kRowBackground);   // under the white time texts
    sent_.reset(IMManager::GetBitmapN(String("02_message_sending.9.png")));
    received_.reset(IMManager::GetBitmapN(String("02_message_received.9.png")));
    // The pointers are lent before the list is added to the form, so the bubbles find their
    // pictures at the first drawing.
    RestoreChatMessageBubble::m_pBitmap_send = sent_.get();
    RestoreChatMessageBubble::m_pBitmap_receive = received_.get();
    AddControl(list_);
    return E_SUCCESS;
}

result RestoreChatScreen::OnTerminating()
{
    CleanUp();
    return E_SUCCESS;
}

// The controller is static and outlives the screen; messages left in it would appear in the next
// screen that opens.
void RestoreChatScreen::CleanUp() { RestoreChatController::Get()->CleanSavedMessageList(); }

bool RestoreChatScreen::updateScreen()
{
    CleanActivePopups();
    // The popup's Yes acts on the key selected at the moment of the tap, so a popup left over from
    // an earlier selection would delete the new conversation.
    RemoveDeletePopup(false);
    GetHeader()->SetTitleText(Key());
    UpdateFooter();
    // Must come before UpdateList; otherwise the count would come from the cache and the old
    // messages would stand under the new title.
    RestoreChatController::Get()->CleanSavedMessageList();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void RestoreChatScreen::willLossFocus() { RestoreChatController::Get()->CleanSavedMessageList(); }

void RestoreChatScreen::CreateDeleteConfirmationPopup()
{
    RemoveDeletePopup(false);
    String text = Text("IDS_DELETE_CONTACT_CONFIRMATION_POPUP");
    int h = IMManager::GetLabelHeightBasedOnText(&text, 40, 464, 34);
    auto* popup = new BackKeyPopup();
    // The back key sends the same action as the No button. PressOnBack is called through the local
    // pointer because popup_ has the base type.
    popup->PressOnBack(RestoreChatController::kDeleteNo, *this);
    popup_ = popup;
    // The height follows the text: for h = 80 the popup is 296 high, the label runs from 52 to 132
    // and the buttons from 176 to 244.
    popup_->Construct(false, Qel::Graphics::Dimension(464, h + 216));
    popup_->SetName(String("IDC_SAVED_DELETE_POPUP"));
    int wp = popup_->GetClientAreaBounds().width;
    auto* label = new Label();
    label->Construct(Rectangle(0, 52, wp, h), text);
    label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    popup_->AddControl(label);
    // The buttons span 48 to 222 and 234 to 408, with 12 between them. Their ids come back through
    // processAction like those of the footer.
    for (auto [x, textId, action] : {std::tuple<int, const char*, int>{48, "IDS_YES", RestoreChatController::kDeleteYes},
                                     std::tuple<int, const char*, int>{234, "IDS_NO", RestoreChatController::kDeleteNo}}) {
        auto* button = new Button();
        button->Construct(Rectangle(x, h + 96, 174, 68), Text(textId));
        button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        button->SetActionId(action);
        button->AddActionEventListener(*this);
        popup_->AddControl(button);
    }
}

// May be called at any time and more than once: with no popup it returns at once, and the pointer
// is reset after the delete so that a later call, such as the destructor's, does nothing.
void RestoreChatScreen::RemoveDeletePopup(bool redraw)
{
    if (popup_ == nullptr) return;
    popup_->SetShowState(false);
    if (redraw) RequestRedraw();
    popup_->RemoveAllControls();
    delete popup_;
    popup_ = nullptr;
}
