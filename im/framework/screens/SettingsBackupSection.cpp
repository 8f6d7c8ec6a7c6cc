#include "screens/SettingsBackupSection.h"

#include <memory>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/Bitmap.h"
#include "app/IMManager.h"
#include "seam/PresenceStatus.h"
#include "navigation/ImEvents.h"
#include "screens/list/OwnedCustomItem.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

const char* MyProfileSettings::PresenceImage(int presence)
{
    switch (presence) {
    case 0: return "available.png";
    case 2: return "busy.png";
    case 9: return ImBuild().awayStatusRow ? "away.png" : "invisible.png";
    default: return "invisible.png";
    }
}

const char* MyProfileSettings::PresenceTextId(int presence)
{
    switch (presence) {
    case 0: return "IDS_AVAILABLE";
    case 2: return "IDS_BUSY";
    case 9: return ImBuild().awayStatusRow ? "IDS_AWAY" : "IDS_INVISIBLE";
    default: return "IDS_INVISIBLE";
    }
}

bool MyProfileSettings::OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus)
{
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 38);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Qel::Graphics::Color::COLOR_WHITE);
    PresenceStatus* self = IMManager::GetSelfStatus();
    int presence = self ? self->GetPresenceStatus() : 0;
    switch (kind_) {
    case kPresence: {
        std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(PresenceImage(presence))));
        if (icon) canvas.DrawBitmap(Rectangle(rect.x, rect.y + 10, 40, 40), *icon);
        return !IsFailed(canvas.DrawText(Qel::Graphics::Point(rect.x + 56, rect.y),
                                         IMManager::GetStringFromResource(String(PresenceTextId(presence)))));
    }
    case kMessage: {
        String message = self ? self->GetCustomStatusMessage() : String();
        if (message.IsEmpty()) message = IMManager::GetStringFromResource(String("IDS_PERSONAL_MESSAGE"));
        return !IsFailed(canvas.DrawText(Qel::Graphics::Point(rect.x, rect.y), message));
    }
    case kRestore:
        return !IsFailed(canvas.DrawText(Qel::Graphics::Point(rect.x, rect.y),
                                         IMManager::GetStringFromResource(String("IDS_RESTORE_CONVERSATIONS"))));
    default: return false;
    }
}

SettingsRestoreConversationsListener::SettingsRestoreConversationsListener()
    : SettingsSection("IDS_BACKUP", ImEvent::ToSavedConversations)
{
}

ListItemBase* SettingsRestoreConversationsListener::CreateItem(int, int, int)
{
    int width = ClientWidth();
    bool portrait = width == 480;
    auto* item = new OwnedCustomItem();
    item->Construct(Qel::Graphics::Dimension(width, portrait ? 100 : 88), LIST_ANNEX_STYLE_NORMAL);
    item->AddOwnedElement(Rectangle(12, portrait ? 28 : 22, width - 24, 50), kRowElement, new MyProfileSettings(3));
    item->SetBackgroundColor(Qel::Graphics::Color(40, 44, 56, 255));
    return item;
}
