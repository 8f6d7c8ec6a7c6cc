#pragma once
// The chat room's popup menus, one object per opened popup: the insert
// (attachment) menu, the participants popup, the emoticon picker and the
// failed-message menu, with what they start on the handset (pickers,
// camera, calls, the message composer, the recorder, the map picker, the
// block form) and the two one-time warnings before a video or the map.
// It reports to the chat room by user events that carry the object itself
// (7661 closed, 7664 a value), so that the room deletes it after handling
// them; a file picked or recorded goes to the room at once.

#include <initializer_list>

#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "PopupBackKey.h"

class ChattingView;
class QMRChatMessageEmoticons;
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls {
class Button;
class CustomItem;
class EditField;
class Popup;
}}}

class QMRChatMessagePopup : public Qel::Ui::Control,
                            public Qel::Ui::IActionEventListener,
                            public Qel::App::IAppControlEventListener,
                            public Qel::Ui::Controls::IListViewItemProvider,
                            public Qel::Ui::Controls::IListViewItemEventListener,
                            public Qel::Ui::Controls::IIconListViewItemProvider,
                            public Qel::Ui::Controls::IIconListViewItemEventListener {
public:
    static constexpr int KIND_INSERT = 7671, KIND_PARTICIPANTS = 7672, KIND_EMOTICONS = 7674, KIND_FAILED = 7676;
    static constexpr long EVENT_CLOSED = 7661, EVENT_RESULT = 7664;
    // Results of 7664.
    static constexpr int RESULT_RESEND = 0, RESULT_SEND_VIA = 1, RESULT_DELETE = 2, RESULT_EMOTICON = 3;
    static constexpr int ACTION_CANCEL = 7661, ACTION_INSERT = 7662, ACTION_CLEAR = 7663;
    static constexpr int ACTION_VIDEO_CHECKED = 7691, ACTION_VIDEO_UNCHECKED = 7692, ACTION_VIDEO_OK = 7693;
    static constexpr int ACTION_GPS_CHECKED = 7701, ACTION_GPS_UNCHECKED = 7702, ACTION_GPS_OK = 7703;
    // Insert-menu rows.
    static constexpr int ELEMENT_IMAGE = 7622, ELEMENT_VIDEO = 7623, ELEMENT_TAKE_PHOTO = 7624,
                         ELEMENT_TAKE_VIDEO = 7625, ELEMENT_CONTACT = 7627, ELEMENT_CALENDAR = 7628,
                         ELEMENT_GEOTAG = 7629, ELEMENT_VOICE = 7630;
    // Participant rows: touch area, name, then icons and their backgrounds.
    static constexpr int ELEMENT_ROW = 200, ELEMENT_NAME = 201;
    static constexpr int ICON_CALL = 7611, ICON_VIDEO_CALL = 7612, ICON_DETAIL = 7613, ICON_BLOCK = 7614,
                         ICON_MESSAGE = 7615, BACK_CALL = 7616, BACK_VIDEO_CALL = 7617, BACK_DETAIL = 7618,
                         BACK_BLOCK = 7619, BACK_MESSAGE = 7620;
    // Failed-message rows.
    static constexpr int ELEMENT_SEND_AGAIN = 7681, ELEMENT_VIA_MESSAGE = 7682, ELEMENT_DELETE = 7683;
    static constexpr int ROW_HEIGHT = 76, PARTICIPANT_ROW_HEIGHT = 132, EMOTICON_COUNT = 57, EMOTICON_CELL = 70;
    static constexpr int TEXT_LIMIT = 2000;
    static constexpr unsigned long NOTICE_MS = 3000, GPS_NOTICE_MS = 4000;

    QMRChatMessagePopup();
    ~QMRChatMessagePopup() override;

    void SetOrientation(bool portrait) { __bPortrait = portrait; }
    void SetInputTextLen(int length) { __nInputTextLen = length; }
    void SetSelectedItem(int index) { __nSelectedItem = index; }
    // Builds and shows the popup of that kind over the room; other kinds
    // build nothing.
    void InitPopup(ChattingView* chatRoom, int kind);
    // Lays the emoticon picker out again after the room rotated.
    void RedrawEmoticonsPopup(bool portrait);

    // --- the handset's applications ---
    void AppControlMedia(const Qel::Base::String& type);
    void AppControlCamera(const Qel::Base::String& type);
    void ContactAppControlPickVcard();
    void CalendarAppControlPick();
    // Starts the call application for the number without its "-": a voice
    // call, or a video call when voice is false.
    static bool AppControlCall(const Qel::Base::String& number, bool voice);
    // The map picker when the phone's location services are on, else the
    // location settings.
    void GeoTag(void* chatRoom);
    void RecordVideoWarningPopup();
    void GPSTagWarningPopup();
    // True when the result list held the path; else the not-found notice.
    bool CheckVaildFilePath(const Qel::Base::String* path);

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnAppControlCompleted(const Qel::Base::String& appControlId, const Qel::Base::String& operationId,
                               const Qel::Base::Collection::IList* resultList) override;
    int GetItemCount() override { return __nItemCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::IconListViewItem* item) override;
    void OnIconListViewItemStateChanged(Qel::Ui::Controls::IconListView& view, int index,
                                        Qel::Ui::Controls::IconListViewItemStatus status) override;

    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    Qel::Ui::Controls::EditField* GetCodeField() const { return __pCodeField; }
    Qel::Ui::Controls::Button* GetInsertButton() const { return __pInsertButton; }
    Qel::Ui::Controls::Button* GetCancelButton() const { return __pCancelButton; }
    Qel::Ui::Controls::IconListView* GetEmoticonGrid() const { return __pEmoticonGrid; }
    int GetKind() const { return __nKind; }
    int GetInputTextLen() const { return __nInputTextLen; }
    bool IsResendable() const { return __bResendable; }

    // A row of the insert or failed-message menu: its text and element.
    struct MenuEntry {
        const char* text;
        int element;
    };

private:
    // Closing: 7661 with this object; 7664 with the kind and its values.
    void ExitPopup(bool redraw);
    void ExitPopupWithArg(int kind, int value, const Qel::Base::String& text);
    void HideAndRedraw();
    void DeletePopupWindow();
    void TerminatePopup();
    Qel::Ui::Controls::Popup* NewPopup(bool title, int width, int height, const char* titleKey);
    Qel::Ui::Controls::ListView* AddList(const Qel::Graphics::Rectangle& rect, bool white);
    void AddButton(const Qel::Graphics::Rectangle& rect, const char* textKey, int actionId,
                   Qel::Ui::Controls::Button** slot = nullptr);

    void ChatMessageInsertPopup();
    void MessageFailedPopup();
    void TitlePopup(ChattingView* chatRoom);
    void EmoticonsPopup();
    void WarningPopup(int height, const Qel::Graphics::Rectangle& label, const char* textKey, const char* fallback,
                      int checkY, int checkedId, int uncheckedId, int okY, int okId);
    Qel::Ui::Controls::ListItemBase* SetInsetMenuItem(int index, int itemWidth);
    Qel::Ui::Controls::ListItemBase* SetFailPopupMenuItem(int index, int itemWidth);
    Qel::Ui::Controls::ListItemBase* SetTitleMenuItem(int index, int itemWidth);
    Qel::Ui::Controls::CustomItem* MenuRow(int itemWidth, int elementId, const char* textKey);
    const MenuEntry* FailedRow(int index) const;
    // The element of the open menu's row at index (-1: none).
    int MenuRowElement(int index) const;
    void InsertMenuTapped(int elementId);
    void ParticipantTapped(int index, int elementId);
    void InitImgTitlePopup();
    void DeleteImgTitlePopup();
    void GetEmoticonList();
    void EmoticonClear();
    // Starts a request this object hears; when it cannot start, the popup closes.
    void StartAppControl(const wchar_t* appControl, const wchar_t* operation,
                         std::initializer_list<Qel::Base::String> arguments);
    static void Notice(const Qel::Base::String& text, unsigned long timeoutMs);
    static Qel::Base::String GetString(const char* id);

    // What the popup uses of the room.
    bool RoomIsReady() const;
    Qel::Base::String RoomParticipants() const;
    void RoomAttach(const Qel::Base::String& path);
    void RoomRestartLoads();
    void RoomOpenProfile(int buddyNo);
    void RoomBlock(int buddyNo);

    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    QMRChatMessageEmoticons* __pEmoticons = nullptr;
    Qel::Ui::Controls::IconListView* __pEmoticonGrid = nullptr;
    Qel::Ui::Controls::EditField* __pCodeField = nullptr;
    Qel::Ui::Controls::Button* __pClearButton = nullptr;
    Qel::Ui::Controls::Button* __pInsertButton = nullptr;
    Qel::Ui::Controls::Button* __pCancelButton = nullptr;
    PopupCancelKey __cancelKey;   // the back key as the Cancel button
    Qel::Base::Collection::ArrayList* __pParticipants = nullptr;
    // The 57 composed emoticon cells; the grid's items are made from them.
    Qel::Base::Collection::ArrayList* __pEmoticonItems = nullptr;
    ChattingView* __pChatRoom = nullptr;
    bool __bDoNotShowAgain = false;
    bool __bPortrait = false;
    bool __bResendable = false;
    int __nKind = 0;
    int __nItemCount = 0;
    int __nSelectedItem = 0;
    int __nInputTextLen = 0;
    Qel::Graphics::Bitmap* __pTitleBitmaps[12] = {};
};
