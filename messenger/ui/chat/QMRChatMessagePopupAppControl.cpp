// What the popups start on the handset: the media, camera, contact and
// calendar pickers whose file goes to the room, calls, the map picker (or
// the location settings first), the two one-time warnings, and what the
// popup needs of the room.
#include <memory>

#include "ChatInfoBeans.h"
#include "AppControlStarter.h"
#include "ChatMeidaManager.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "MypageBase.h"
#include "QMRChatGeoView.h"
#include "QMRChatMessagePopup.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "SettingScreens.h"
#include "SingleTone.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::IList;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

bool Same(const String& a, const wchar_t* b) { return a == String(b); }

// Null covers a null list, an index past its end and an entry that is not a String, so callers
// have one pointer to test. With a two-entry result, index 2 gives null.
const String* TextAt(const IList* list, int index) {
    return list && index < list->GetCount() ? dynamic_cast<const String*>(list->GetAt(index)) : nullptr;
}

// Entry 0 of a result carries the outcome. A null or empty list makes both this and
// FailedOrCanceled false, so such a result is neither a success nor a refusal.
bool Succeeded(const IList* list) {
    const String* code = TextAt(list, 0);
    return code && Same(*code, Qel::App::APPCONTROL_RESULT_SUCCEEDED);
}

bool FailedOrCanceled(const IList* list) {
    const String* code = TextAt(list, 0);
    return code && (Same(*code, Qel::App::APPCONTROL_RESULT_CANCELED) || Same(*code, Qel::App::APPCONTROL_RESULT_FAILED));
}

// A setting that cannot be read counts as off, since value is used only once GetValue has
// succeeded.
bool Setting(const char* key) {
    bool value = false;
    return Qel::System::SettingInfo::GetValue(String(key), value) == E_SUCCESS && value;
}

}  // namespace

void QMRChatMessagePopup::StartAppControl(const wchar_t* appControl, const wchar_t* operation,
                                          std::initializer_list<String> arguments) {
    // Not available (told so): nothing to wait for, the popup closes now
    // instead of staying hidden for good.
    if (!AppControlStarter::Start(appControl, operation, arguments, this)) ExitPopup(false);
}

// The picked file comes back through OnAppControlCompleted, which takes one path from entry 1; the
// single selection here matches that.
void QMRChatMessagePopup::AppControlMedia(const String& type) {
    StartAppControl(Qel::App::APPCONTROL_MEDIA, Qel::App::OPERATION_PICK,
                    {String("type:") + type, String("selectionType:single")});
}

void QMRChatMessagePopup::AppControlCamera(const String& type) {
    // Only the camcorder is given a recording size limit; any other type is passed on alone.
    if (type == String("camcorder"))
        StartAppControl(Qel::App::APPCONTROL_CAMERA, Qel::App::OPERATION_CAPTURE,
                        {String("type:") + type, String("maxRecordingSize:3072")});
    else
        StartAppControl(Qel::App::APPCONTROL_CAMERA, Qel::App::OPERATION_CAPTURE, {String("type:") + type});
}

// The returnType asked for here must agree with OnAppControlCompleted, which takes a contact
// result only when entry 1 is "vcard" and then reads the path from entry 2.
void QMRChatMessagePopup::ContactAppControlPickVcard() {
    StartAppControl(Qel::App::APPCONTROL_CONTACT, Qel::App::OPERATION_PICK,
                    {String("selectionMode:single"), String("returnType:vcard")});
}

// The itemType is tied to the result in the same way: a calendar pick is attached only when entry
// 1 is "event".
void QMRChatMessagePopup::CalendarAppControlPick() {
    StartAppControl(Qel::App::APPCONTROL_CALENDAR, Qel::App::OPERATION_PICK,
                    {String("itemType:event"), String("selectionMode:single")});
}

// voice chooses between the two kinds of call: ParticipantTapped passes true for the call button
// and false for the video call button.
bool QMRChatMessagePopup::AppControlCall(const String& number, bool voice) {
    return MypageBase::AppControlCall(MypageBase::GetTextByTokenTotalString(number, String("-")), voice);
}

void QMRChatMessagePopup::GeoTag(void* chatRoom) {
    // Both settings must be on for the map to open at once, and then the popup closes because no
    // result is awaited. If either is off or unreadable, the Location settings start instead, and
    // the map can still open later from the settings branch of OnAppControlCompleted.
    if (Setting("GPSEnabled") && Setting("WPSEnabled")) {
        auto* map = new QMRChatGeoView(chatRoom, 0.0, 0.0, false);
        map->Push();
        ExitPopup(false);
        return;
    }
    StartAppControl(Qel::App::APPCONTROL_SETTINGS, L"", {String("category:Location")});
}

// A null path means the result had no text at the expected entry. The user is told and false is
// returned, which keeps the caller from dereferencing it.
bool QMRChatMessagePopup::CheckVaildFilePath(const String* path) {
    if (path) return true;
    Notice(GetString("IDS_FILE_DOES_NOT_EXIST"), NOTICE_MS);
    return false;
}

void QMRChatMessagePopup::OnAppControlCompleted(const String& appControlId, const String& operationId,
                                                const IList* resultList) {
    // The popup closes first whatever the outcome, so a canceled pick needs no closing of its own,
    // and a notice or the map below comes after the popup is gone.
    ExitPopup(true);
    using namespace Qel::App;
    bool pick = Same(operationId, OPERATION_PICK);
    const String* second = TextAt(resultList, 1);
    const String* third = TextAt(resultList, 2);
    auto attach = [&](const String* path) {
        if (CheckVaildFilePath(path)) RoomAttach(*path);
    };
    if (Same(appControlId, APPCONTROL_MEDIA) && pick) {
        // A media pick that failed or was canceled attaches nothing and shows no notice; only a
        // success without a path reaches the notice in CheckVaildFilePath.
        if (Succeeded(resultList)) attach(second);
    } else if ((Same(appControlId, APPCONTROL_CONTACT) || Same(appControlId, APPCONTROL_CALENDAR)) && pick) {
        const wchar_t* kind = Same(appControlId, APPCONTROL_CONTACT) ? L"vcard" : L"event";
        // A result of succeeded, "vcard", path attaches the path for a contact. A success of
        // another kind matches neither test and does nothing, while a failure or cancel restarts
        // the room's file loads. The test of second comes before it is dereferenced.
        if (Succeeded(resultList) && second && Same(*second, kind)) attach(third);
        else if (FailedOrCanceled(resultList)) RoomRestartLoads();
    } else if (Same(appControlId, APPCONTROL_CAMERA) && Same(operationId, OPERATION_CAPTURE)) {
        if (Succeeded(resultList)) attach(second);
    } else if (Same(appControlId, APPCONTROL_SETTINGS)) {
        // The settings result counts as confirmed only when it is exactly these four texts in this
        // order. A list of three, without "WPSEnabled", ends in the notice instead of the map.
        static const char* const confirmed[] = {"Succeeded", "category:Location", "GPSEnabled", "WPSEnabled"};
        bool on = resultList && resultList->GetCount() == 4;
        // The loop stops at the first entry that differs, and the null test guards the dereference
        // when an entry is not a String.
        for (int i = 0; on && i < 4; ++i) on = TextAt(resultList, i) && *TextAt(resultList, i) == String(confirmed[i]);
        if (on) {
            auto* map = new QMRChatGeoView(__pChatRoom, 0.0, 0.0, false);
            map->Push();
        } else {
            Notice(GetString("IDS_CAM_POP_TURN_ON_GPS_IN_SETTINGS_TO_USE_GPS_TAG"), GPS_NOTICE_MS);
        }
    }
}

// --- the one-time warnings ---

void QMRChatMessagePopup::WarningPopup(int height, const Rectangle& label, const char* textKey, const char* fallback,
                                       int checkY, int checkedId, int uncheckedId, int okY, int okId) {
    NewPopup(false, 448, height, nullptr);
    int w = __pPopup->GetClientAreaBounds().width;
    String text = GetString(textKey);
    auto* message = new Label();
    // The fallback stands in when the text key yields an empty text, so the warning does not
    // appear without words.
    message->Construct(label, text.IsEmpty() ? String(fallback) : text);
    message->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    __pPopup->AddControl(*message);
    auto* check = new CheckButton();
    check->Construct(Rectangle(10, checkY, 418, 72), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                     GetString("IDS_DO_NOT_SHOW_AGAIN"));
    check->SetName(String("IDC_DO_NOT_SHOW_AGAIN"));
    // Ticking and unticking raise different action ids, so the listener learns the new state from
    // the id alone.
    check->SetActionId(checkedId, uncheckedId);
    check->AddActionEventListener(*this);
    __pPopup->AddControl(*check);
    AddButton(Rectangle(48, okY, w - 96, 60), "IDS_COMMON_OK", okId);
    // Cleared at each showing, so a tick made in one warning does not carry over to the next; the
    // check box also starts without a tick.
    __bDoNotShowAgain = false;
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

void QMRChatMessagePopup::RecordVideoWarningPopup() {
    WarningPopup(362, Rectangle(15, 24, 400, 150), "IDS_VIDEO_RECORDING_CHANGE_RESOLUTION",
                 "To record long time, change setting to lower resolution", 170, ACTION_VIDEO_CHECKED,
                 ACTION_VIDEO_UNCHECKED, 252, ACTION_VIDEO_OK);
}

// The vertical places depend on each other: the label ends at 20 + 180 = 200, where the check box
// starts, and that box is 72 high, so it ends at 272, 10 above the button at 282. A taller label
// means moving everything below it and raising the height.
void QMRChatMessagePopup::GPSTagWarningPopup() {
    WarningPopup(392, Rectangle(15, 20, 400, 180), "IDS_GPS_ADVERTISEMENT",
                 "Parlo is irrelevant to advertisements that may explose on the map.", 200, ACTION_GPS_CHECKED,
                 ACTION_GPS_UNCHECKED, 282, ACTION_GPS_OK);
}

// --- the room ---

bool QMRChatMessagePopup::RoomIsReady() const {
    // A missing room or header counts as not ready, as does a title whose waiting animation is
    // still playing.
    Header* header = __pChatRoom ? __pChatRoom->GetHeader() : nullptr;
    return header && header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE) != HEADER_ANIMATION_STATUS_PLAYING;
}

String QMRChatMessagePopup::RoomParticipants() const {
    DbManager* db = SingleTone::GetInstance()->__pDbManager;
    ChatRoomInfoBean room;
    // The tests run left to right, so the room and the database are known to exist before the
    // query uses them. With either missing, or the query failing, the caller gets an empty text.
    if (__pChatRoom == nullptr || db == nullptr || db->GetChatRoomInfo(__pChatRoom->GetChatNo(), &room) != E_SUCCESS)
        return String();
    return room.participants;
}

void QMRChatMessagePopup::RoomRestartLoads() {
    // The cast gives null for a null room and for a room that is not a ChatMeidaManager; in both
    // cases nothing is restarted.
    if (auto* media = dynamic_cast<ChatMeidaManager*>(__pChatRoom)) media->ReStartFileLoad();
}

void QMRChatMessagePopup::RoomAttach(const String& path) {
    if (__pChatRoom) __pChatRoom->AddMultiMediaFile(path);
}

void QMRChatMessagePopup::RoomOpenProfile(int buddyNo) {
    if (__pChatRoom) __pChatRoom->MoveToProfileForm(buddyNo);
}

void QMRChatMessagePopup::RoomBlock(int buddyNo) {
    if (__pChatRoom) __pChatRoom->StartBlockBuddy(buddyNo);
}
