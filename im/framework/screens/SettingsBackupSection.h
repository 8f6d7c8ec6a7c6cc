#pragma once
// The settings screen's backup section: one group ("IDS_BACKUP") with one
// row that opens the saved conversations, drawn by the settings-row
// element of kind 3.

#include "Qel/Ui/Controls/ListItemBase.h"
#include "screens/SettingsSection.h"

// A settings-row drawing: kind 1 the own presence (its picture and text),
// kind 2 the personal message, kind 3 "IDS_RESTORE_CONVERSATIONS", in white.
class MyProfileSettings : public Qel::Ui::Controls::ICustomElement {
public:
    enum { kPresence = 1, kMessage = 2, kRestore = 3 };
    // The picture and text of an own presence value.
    static const char* PresenceImage(int presence);
    static const char* PresenceTextId(int presence);
    explicit MyProfileSettings(int kind) : kind_(kind) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    int GetKind() const { return kind_; }

private:
    int kind_;
};

class SettingsRestoreConversationsListener : public SettingsSection {
public:
    static constexpr int kRowElement = 951;

    SettingsRestoreConversationsListener();
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
};
