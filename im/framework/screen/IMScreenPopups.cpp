// The common popups of every screen (ids 0, 1, 2, 3, 9, 14, 15, 16): built
// anew for each showing, removed by the controller base's popup actions (3,
// the sign-out's wait, goes when the sign-out has ended).

#include <algorithm>
#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "screen/BackKeyPopup.h"
#include "screen/IMScreen.h"

using Qel::Base::String;
using Qel::Ui::Controls::Button;
using Qel::Ui::Controls::Label;
using Qel::Ui::Controls::Popup;

namespace {

constexpr int kButtonHeight = 68;
constexpr int kWideButton = 360;
constexpr int kPairButton = 174;
constexpr int kIds[8] = {0, 1, 2, 3, 9, 14, 15, 16};
constexpr int kCleanOrder[8] = {0, 1, 9, 14, 2, 3, 15, 16};
// The button the back key presses on each: its OK or No (the wait, 3, has none).
constexpr int kBackActions[8] = {3010, 3012, 3013, -1, 3014, 3017, 3018, 3019};

int BackAction(int id)
{
    for (int i = 0; i < 8; ++i) {
        if (kIds[i] == id) return kBackActions[i];
    }
    return -1;
}

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// As wide as the screen it opens on, less a margin (464 pixels upright, 784
// turned): a message takes as few lines as the screen allows.
int PopupWidth()
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    return (frame != nullptr ? frame->GetBounds().width : 480) - 16;
}

int MessageHeight(const String& text, int width)
{
    if (text.IsEmpty()) return 0;
    String copy(text);
    return IMManager::GetLabelHeightBasedOnText(&copy, 40, width, 34);
}

// The height a message of `height` pixels gets in a popup whose other parts
// take `rest`: all of it while the popup fits the screen, else what is left
// (the message then scrolls).
int MessageArea(int height, int rest)
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    int room = (frame != nullptr ? frame->GetBounds().height : 800) - rest - 40;
    return height <= room || room < 40 ? height : room;
}

}  // namespace

Popup*& IMScreen::Slot(int id)
{
    static Popup* none = nullptr;
    for (int i = 0; i < 8; ++i) {
        if (kIds[i] == id) return popups_[i];
    }
    none = nullptr;
    return none;
}

bool IMScreen::HasPopup(int id) const { return GetPopup(id) != nullptr; }

Popup* IMScreen::GetPopup(int id) const
{
    for (int i = 0; i < 8; ++i) {
        if (kIds[i] == id) return popups_[i];
    }
    return nullptr;
}

Label* IMScreen::AddLabel(Popup& popup, int x, int y, int width, int height, const String& text)
{
    auto* label = new Label();
    label->Construct(Qel::Graphics::Rectangle(x, y, width, height), text);
    label->SetTextConfig(34, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    popup.AddControl(label);
    return label;
}

// A message label, inside a scroll panel when its area is shorter than it.
void IMScreen::AddMessage(Popup& popup, int y, int area, int height, const String& text)
{
    int w = popup.GetClientAreaBounds().width;
    if (area >= height) {
        AddLabel(popup, 0, y, w, height, text);
        return;
    }
    AddScrollingMessage(popup, Qel::Graphics::Rectangle(0, y, w, area), height, text);
}

// A message of `height` pixels in a scroll panel of the given box, its top shown.
void IMScreen::AddScrollingMessage(Popup& popup, const Qel::Graphics::Rectangle& box, int height, const String& text)
{
    auto* panel = new Qel::Ui::Controls::ScrollPanel();
    panel->Construct(box);
    auto* message = new Label();
    message->Construct(Qel::Graphics::Rectangle(0, 0, box.width, height), text);
    message->SetTextConfig(34, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
    message->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    message->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    panel->AddControl(message);
    panel->ScrollToTop();
    popup.AddControl(panel);
}

void IMScreen::AddButton(Popup& popup, int x, int y, int width, const char* textId, int actionId)
{
    auto* button = new Button();
    button->Construct(Qel::Graphics::Rectangle(x, y, width, kButtonHeight), Text(textId));
    button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    button->SetActionId(actionId);
    button->AddActionEventListener(*this);
    popup.AddControl(button);
}

Popup* IMScreen::BuildPopup(int id, const String& text)
{
    if (id == 9 && !ImBuild().subscriptionFollowUps) return nullptr;   // no such popup in this build
    const int width = PopupWidth();
    int h = (id == 0 || id == 1 || id == 2 || id == 3 || id == 9) ? MessageHeight(text, width) : 0;
    int h2 = IMManager::GetPopupMessageArea(h, 326);
    // Popups 14 to 16 say two things, each on as many lines as it takes.
    String first, second;
    switch (id) {
    case 14: first = Text("IDS_IS_OFFLINE"); second = Text("IDS_LEAVE_OFFLINE_MESSAGES"); break;
    case 15: first = text.IsEmpty() ? String() : Text("IDS_CONTACT_IS_BLOCKED"); second = Text("IDS_BLOCKED_CANNOT_CHAT"); break;
    case 16: first = Text("IDS_BUDDY_IS_DELETED"); second = Text("IDS_DELETED_CANNOT_CHAT"); break;
    default: break;
    }
    // The questions and notices (1, 2, 9): the message scrolls where the popup
    // would be taller than the screen.
    int below = id == 1 && ImBuild().subscriptionFollowUps ? 256 : 164;
    int area = MessageArea(h, below + 52);
    int firstHeight = std::max(40, MessageHeight(first, width)), secondHeight = std::max(40, MessageHeight(second, width));
    int buttons = 52 + firstHeight + secondHeight + 44;
    int height = buttons + 120;
    switch (id) {
    case 0: height = h2 + 326; break;
    case 1:
    case 2:
    case 9: height = area + below + 52; break;
    case 3: height = MessageArea(h, 104) + 104; break;
    default: break;
    }
    auto popup = std::make_unique<BackKeyPopup>();
    if (IsFailed(popup->Construct(false, Qel::Graphics::Dimension(width, height)))) return nullptr;
    if (int back = BackAction(id); back >= 0) popup->PressOnBack(back, *this);
    int w = popup->GetClientAreaBounds().width;
    // The buttons, one wide or a pair side by side, in the middle.
    const int left = (w - kWideButton) / 2, right = left + kWideButton - kPairButton;
    switch (id) {
    case 0: {
        AddScrollingMessage(*popup, Qel::Graphics::Rectangle(0, 162, w, h2 + 8), h, text);
        Label* icon = AddLabel(*popup, (w - 80) / 2, 52, 80, 80, String());
        std::unique_ptr<Qel::Graphics::Bitmap> warning(IMManager::GetBitmapN(String("00_popup_icon_warning.png")));
        if (warning) icon->SetBackgroundBitmap(*warning);
        AddButton(*popup, left, h2 + 206, kWideButton, "IDS_OK", 3010);
        break;
    }
    case 1:
        AddMessage(*popup, 52, area, h, text);
        AddButton(*popup, left, area + 96, kPairButton, "IDS_YES", 3011);
        AddButton(*popup, right, area + 96, kPairButton, "IDS_NO", 3012);
        if (ImBuild().subscriptionFollowUps) AddButton(*popup, left, area + 188, kWideButton, "IDS_BLOCK", 3020);
        break;
    case 2:
        AddMessage(*popup, 52, area, h, text);
        AddButton(*popup, left, area + 96, kWideButton, "IDS_OK", 3013);
        break;
    case 3:
        // A wait: the message alone, until what it waits for has ended; it
        // scrolls where the popup would be taller than the screen.
        AddMessage(*popup, 52, MessageArea(h, 104), h, text);
        popup->SetName(String("IDC_WAIT_POPUP"));
        break;
    case 9:
        AddMessage(*popup, 52, area, h, text);
        AddButton(*popup, left, area + 96, kPairButton, "IDS_YES", 3015);
        AddButton(*popup, right, area + 96, kPairButton, "IDS_NO", 3014);
        break;
    case 14:
    case 15:
    case 16:
        AddLabel(*popup, 0, 52, w, firstHeight, first);
        AddLabel(*popup, 0, 52 + firstHeight, w, secondHeight, second);
        if (id == 14) {
            AddButton(*popup, left, buttons, kPairButton, "IDS_YES", 3016);
            AddButton(*popup, right, buttons, kPairButton, "IDS_NO", 3017);
        } else {
            AddButton(*popup, left, buttons, kWideButton, "IDS_OK", id == 15 ? 3018 : 3019);
        }
        break;
    default: return nullptr;
    }
    return popup.release();
}

String IMScreen::ChangeBoxText(const String& text)
{
    Popup* open = GetPopup(0);
    bool telling = open != nullptr && open->GetShowState() && !changeOutcomes_.empty();
    if (!handlingChange_) {
        // Another box, or the open one made again for a turned screen.
        if (!telling || text != popupTexts_[&Slot(0) - popups_]) changeOutcomes_.clear();
        return text;
    }
    if (!telling) changeOutcomes_.clear();
    changeOutcomes_.emplace_back(changeSubject_, text);
    if (changeOutcomes_.size() == 1) return text;
    String told;
    for (const auto& [id, words] : changeOutcomes_) {
        if (!told.IsEmpty()) told.Append(String(" "));
        if (!id.IsEmpty()) {
            told.Append(id);
            told.Append(String(": "));
        }
        told.Append(words);
    }
    return told;
}

bool IMScreen::InitializeAndShowPopup(int id, const String& text)
{
    Popup*& slot = Slot(id);
    if (&slot == &Slot(-1)) return false;   // no popup has this id
    const String shown = id == 0 ? ChangeBoxText(text) : text;
    delete slot;
    popupTexts_[&slot - popups_] = shown;
    slot = BuildPopup(id, shown);
    if (slot == nullptr) return false;
    if (id == 2 && IMManager::GetIsAppInBackgroundState()) return true;   // shown on return to the foreground
    slot->SetShowState(true);
    slot->Show();
    if (id == 2) isPopUpInitialised = true;
    return true;
}

void IMScreen::DestroyPopup(int id, bool removeChildren)
{
    Popup*& slot = Slot(id);
    if (slot == nullptr) return;
    slot->SetShowState(false);
    slot->Draw();
    slot->Show();
    if (removeChildren) slot->RemoveAllControls();
    delete slot;
    slot = nullptr;
    if (id == 2) isPopUpInitialised = false;
    if (id == 0) changeOutcomes_.clear();
}

void IMScreen::RemovePopup(int id) { DestroyPopup(id, false); }

void IMScreen::RebuildShownPopups()
{
    for (int i = 0; i < 8; ++i) {
        if (popups_[i] == nullptr || !popups_[i]->GetShowState()) continue;
        String text = popupTexts_[i];
        InitializeAndShowPopup(kIds[i], text);
    }
}

void IMScreen::CleanActivePopups()
{
    for (int id : kCleanOrder) DestroyPopup(id, true);
}

void IMScreen::AddFooterTabs(Qel::Ui::Controls::Footer& footer, std::initializer_list<std::pair<int, const char*>> tabs,
                             int selectedAction)
{
    using namespace Qel::Ui::Controls;
    // The highlight: one colour, stretched over the tab.
    Qel::Graphics::Bitmap highlight;
    highlight.Construct(Qel::Graphics::Dimension(2, 2), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) highlight.SetPixel(x, y, Qel::Graphics::Color(0x4A, 0x7F, 0xB5, 255));
    for (auto [action, textId] : tabs) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        if (action == selectedAction) item.SetBackgroundBitmap(BUTTON_ITEM_STATUS_NORMAL, &highlight);
        footer.AddItem(item);
    }
}

// The title bar: the build's title over the bar picture, "Logout" on the
// left (action 150) and the messages button on the right (action 151); the
// screen hears the bar's actions like those of its other controls.
void IMScreen::InitialiseTitleBar()
{
    using namespace Qel::Ui::Controls;
    Header* header = GetHeader();
    if (header == nullptr) return;
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> background(IMManager::GetBitmapN(String("tab_patched.9.png")));
    header->SetBackgroundBitmap(background.get());

    ButtonItem logout;
    logout.Construct(BUTTON_ITEM_STYLE_TEXT, kTitleLogoutAction);
    logout.SetText(String("Logout"));
    header->SetButton(BUTTON_POSITION_LEFT, logout);

    ButtonItem messages;
    messages.Construct(BUTTON_ITEM_STYLE_ICON, kTitleMessagesAction);
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String("message.png")));
    messages.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon.get());
    header->SetButton(BUTTON_POSITION_RIGHT, messages);

    header->AddActionEventListener(*this);
}
