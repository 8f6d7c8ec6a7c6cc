#include "SettingChangeSkin.h"

#include "AppControlStarter.h"
#include "ChatResourceManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "ParloTaskManager.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "SettingChangeSkinPreView.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;

String SettingChangeSkin::__pBitmapPath[3], SettingChangeSkin::__pBitmapPath_Land[3];

namespace {

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

Bitmap* Thumbnail(const char* resource)
{
    std::unique_ptr<Bitmap> bitmap(QMRImageConverter::GetResourceBitmapN(String(resource)));
    if (!bitmap || IsFailed(bitmap->Scale(Dimension(SettingChangeSkin::THUMB_WIDTH, SettingChangeSkin::THUMB_HEIGHT))))
        return nullptr;
    return bitmap.release();
}

}  // namespace

SettingChangeSkin::SettingChangeSkin()
{
    SaveCurrent(true);
}

SettingChangeSkin::~SettingChangeSkin()
{
    // The manager of the application now; one made since does not know this form.
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

void SettingChangeSkin::SaveCurrent(bool withOwnPaths)
{
    __nSavedSkin = InitConst::CHANGE_SKIN;
    __savedPath = InitConst::CHANGE_SKINPATH;
    __savedPathLand = InitConst::CHANGE_SKINPATH_LAND;
    if (!withOwnPaths) return;
    __savedPathUser = InitConst::CHANGE_SKINPATH_USER;
    __savedPathUserLand = InitConst::CHANGE_SKINPATH_USER_LAND;
}

void SettingChangeSkin::RestoreSaved()
{
    InitConst::CHANGE_SKIN = __nSavedSkin;
    InitConst::CHANGE_SKINPATH = __savedPath;
    InitConst::CHANGE_SKINPATH_LAND = __savedPathLand;
    InitConst::CHANGE_SKINPATH_USER = __savedPathUser;
    InitConst::CHANGE_SKINPATH_USER_LAND = __savedPathUserLand;
}

void SettingChangeSkin::SetSkinPath()
{
    const String builtIn[2] = {String(ChatResourceManager::DEFAULT_BG), String(ChatResourceManager::DEFAULT_BG_2)};
    const String builtInLand[2] = {String(ChatResourceManager::DEFAULT_BG_LAND), String(ChatResourceManager::DEFAULT_BG_LAND_2)};
    const bool own = InitConst::CHANGE_SKIN_FLAG == 1;
    if (own) {
        __pBitmapPath[0] = InitConst::CHANGE_SKINPATH_USER;
        __pBitmapPath_Land[0] = InitConst::CHANGE_SKINPATH_USER_LAND;
    } else {
        __pBitmapPath[2] = __pBitmapPath_Land[2] = String();
    }
    for (int i = 0; i < 2; ++i) {
        __pBitmapPath[i + (own ? 1 : 0)] = builtIn[i];
        __pBitmapPath_Land[i + (own ? 1 : 0)] = builtInLand[i];
    }
}

int SettingChangeSkin::GetDefaultSkinList(SettingChangeSkinPreView* preview, bool landscape)
{
    if (preview == nullptr) return 0;
    SetSkinPath();
    preview->ClearSkinList();
    const int count = InitConst::CHANGE_SKIN_FLAG == 1 ? 3 : 2;
    for (int i = 0; i < count; ++i) preview->AddSkin(landscape ? __pBitmapPath_Land[i] : __pBitmapPath[i]);
    return count;
}

bool SettingChangeSkin::Initialize()
{
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingChangeSkin"));
    SetOrientationType();
    return true;
}

result SettingChangeSkin::OnInitializing()
{
    SetHeaderStyle(HEADER_TITLE, Text("IDS_SETTINGS_CHANGESKIN"));
    SetFooterStyle(FOOTER_TWO_BACK, Text("IDS_COMMON_GOTO_MYFILES"), Text("IDS_COMMON_TAKE_PHOTO"));
    auto* list = new IconListView();
    if (IsFailed(list->Construct(GetClientRect(), Dimension(THUMB_WIDTH, THUMB_HEIGHT), ICON_LIST_VIEW_STYLE_NORMAL,
                                 ICON_LIST_VIEW_SCROLL_DIRECTION_VERTICAL))) {
        delete list;
        return E_FAILURE;
    }
    __pIconList = list;
    __pIconList->SetName(String("IDC_SKIN_GRID"));
    __pIconList->SetItemProvider(*this);
    __pIconList->AddIconListViewItemEventListener(*this);
    PlaceIconList();
    AddControl(*__pIconList);
    SetSkinPath();
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    std::unique_ptr<Bitmap> first(Thumbnail(ChatResourceManager::DEFAULT_BG)), second(Thumbnail(ChatResourceManager::DEFAULT_BG_2));
    Bitmap* firstMarked = GetOutLineBitmap(first.get(), true);
    Bitmap* secondMarked = GetOutLineBitmap(second.get(), true);
    __thumbnails.clear();
    __thumbnails.push_back(std::move(first));
    __thumbnails.push_back(std::move(second));
    __thumbnails.emplace_back(firstMarked);
    __thumbnails.emplace_back(secondMarked);
    UserSelectSkinCheck();
    __pIconList->UpdateList();
    return E_SUCCESS;
}

result SettingChangeSkin::OnTerminating()
{
    delete __pCheck;
    __pCheck = nullptr;
    return E_SUCCESS;
}

void SettingChangeSkin::PlaceIconList()
{
    if (__pIconList == nullptr) return;
    __pIconList->SetBounds(GetClientRect());
    __pIconList->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_TOP, 12);
    __pIconList->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_LEFT, 24);
    __pIconList->SetItemSpacing(20, 20);
}

Bitmap* SettingChangeSkin::GetOutLineBitmap(Bitmap* picture, bool marked)
{
    if (picture == nullptr) return nullptr;
    const Dimension size = picture->GetSize();
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(Qel::Graphics::Rectangle(0, 0, size.width, size.height))) ||
        IsFailed(canvas.DrawBitmap(Qel::Graphics::Point(0, 0), *picture)))
        return nullptr;
    if (marked) {
        if (__pCheck == nullptr) __pCheck = QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_check.png"));
        if (__pCheck == nullptr || IsFailed(canvas.DrawBitmap(Qel::Graphics::Point(size.width - 40, 0), *__pCheck)))
            return nullptr;
    }
    auto copy = std::make_unique<Bitmap>();
    if (IsFailed(copy->Construct(canvas, Qel::Graphics::Rectangle(0, 0, size.width, size.height)))) return nullptr;
    return copy.release();
}

Bitmap* SettingChangeSkin::ImageReSize(int width, int height, const String& path, bool marked)
{
    std::unique_ptr<Bitmap> bitmap(QMRImageConverter::GetBitmapChangeSkinN(path));
    if (!bitmap || IsFailed(bitmap->Scale(Dimension(width, height)))) return nullptr;
    if (!marked) return bitmap.release();
    return GetOutLineBitmap(bitmap.get(), true);
}

bool SettingChangeSkin::UserSelectSkinCheck()
{
    if (InitConst::CHANGE_SKIN_FLAG != 1) return true;
    String path;
    if (IsLandscape(__nOrientation)) path = InitConst::CHANGE_SKINPATH_USER_LAND;
    else if (IsPortrait(__nOrientation)) path = InitConst::CHANGE_SKINPATH_USER;
    else return false;
    std::unique_ptr<Bitmap> thumbnail(ImageReSize(THUMB_WIDTH, THUMB_HEIGHT, path, false));
    if (!thumbnail) return false;
    Bitmap* marked = GetOutLineBitmap(thumbnail.get(), true);
    if (__thumbnails.size() > 4) __thumbnails.resize(4);
    while (__thumbnails.size() < 4) __thumbnails.emplace_back();
    __thumbnails.push_back(std::move(thumbnail));
    __thumbnails.emplace_back(marked);
    return true;
}

int SettingChangeSkin::GetItemCount()
{
    SetSkinPath();
    __nItemCount = InitConst::CHANGE_SKIN_FLAG == 1 ? 3 : 2;
    return __nItemCount;
}

int SettingChangeSkin::ThumbnailOf(int index) const
{
    const int skin = InitConst::CHANGE_SKIN;
    if (InitConst::CHANGE_SKIN_FLAG != 1) {
        if (index == 0) return skin == 1 ? 2 : 0;
        if (index == 1) return skin == 1 ? 1 : 3;
        return -1;
    }
    if (index == 0) return skin == 0 ? 5 : 4;
    if (index == 1) return skin == 1 ? 2 : 0;
    if (index == 2) return skin == 2 ? 3 : 1;
    return -1;
}

IconListViewItem* SettingChangeSkin::CreateItem(int index)
{
    const int which = ThumbnailOf(index);
    const Bitmap* picture = which >= 0 && which < static_cast<int>(__thumbnails.size()) ? __thumbnails[which].get() : nullptr;
    std::unique_ptr<Bitmap> fallback;
    if (picture == nullptr) {
        fallback.reset(QMRImageConverter::GetResourceBitmapN(String(ChatResourceManager::DEFAULT_BG)));
        picture = fallback.get();
    }
    auto* item = new IconListViewItem();
    if (picture == nullptr || IsFailed(item->Construct(*picture))) {
        delete item;
        return nullptr;
    }
    return item;
}

bool SettingChangeSkin::DeleteItem(int, IconListViewItem* item)
{
    delete item;
    return true;
}

void SettingChangeSkin::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus status)
{
    if (status != ICON_LIST_VIEW_ITEM_SELECTED || index < 0 || index > 2) return;
    SaveCurrent(false);
    auto* preview = new SettingChangeSkinPreView();
    preview->GetPreFormOrientationStatus_SkinPreView(static_cast<Qel::Ui::OrientationStatus>(__nOrientation));
    if (IsLandscape(__nOrientation)) preview->StartPreViewImage(__pBitmapPath_Land[index], index);
    else if (IsPortrait(__nOrientation)) preview->StartPreViewImage(__pBitmapPath[index], index);
    PushForm(preview);
}

void SettingChangeSkin::StartPicture(const wchar_t* provider, const wchar_t* operation,
                                     std::initializer_list<const char*> args)
{
    Qel::Base::Collection::ArrayList list(Qel::Base::Collection::ElementOwnership::Owned);
    list.Construct(static_cast<int>(args.size()));
    for (const char* arg : args) list.Add(new String(arg));
    AppControlStarter::Start(provider, operation, list, this);
}

void SettingChangeSkin::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (actionId == ACTION_TWO_FIRST)
        StartPicture(Qel::App::APPCONTROL_MEDIA, Qel::App::OPERATION_PICK, {"type:image", "selectionType:single"});
    else if (actionId == ACTION_TWO_SECOND)
        StartPicture(Qel::App::APPCONTROL_CAMERA, Qel::App::OPERATION_CAPTURE, {"type:camera"});
    SettingBase::OnActionPerformed(source, actionId);
}

void SettingChangeSkin::OnAppControlCompleted(const String& providerId, const String& operationId,
                                              const Qel::Base::Collection::IList* result)
{
    const bool camera = providerId == String(Qel::App::APPCONTROL_CAMERA) && operationId == String(Qel::App::OPERATION_CAPTURE);
    const bool pictures = providerId == String(Qel::App::APPCONTROL_MEDIA) && operationId == String(Qel::App::OPERATION_PICK);
    if ((!camera && !pictures) || result == nullptr || result->GetCount() < 2) return;
    const auto* outcome = dynamic_cast<const String*>(result->GetAt(0));
    const auto* path = dynamic_cast<const String*>(result->GetAt(1));
    if (outcome == nullptr || *outcome != String(Qel::App::APPCONTROL_RESULT_SUCCEEDED) || path == nullptr) return;
    SaveCurrent(true);
    InitConst::CHANGE_SKINPATH = InitConst::CHANGE_SKINPATH_LAND = *path;
    InitConst::CHANGE_SKINPATH_USER = InitConst::CHANGE_SKINPATH_USER_LAND = *path;
    InitConst::CHANGE_SKIN = 0;
    InitConst::CHANGE_SKIN_FLAG = 1;
    __bPickPending = true;
    StringPopup_Start(Text("IDS_COMMON_CHANGING"));
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(new String(*path));
    SendUserEvent(EVENT_CROP, args);
}

bool SettingChangeSkin::SaveChangeSkinBitmap(const String& path)
{
    const Qel::Graphics::Rectangle bounds = GetBounds();
    if (MakeSkinCropImage(path, static_cast<Qel::Ui::OrientationStatus>(__nOrientation), bounds.width, bounds.height) != E_SUCCESS)
        return false;
    ChatResourceManager* chat = ChatResourceManager::GetInstance();
    if (chat->SetChatViewBgImage_Land(String(SKIN_CROP_LAND), true) == nullptr) return false;
    if (chat->SetChatViewBgImage(String(SKIN_CROP_PORT), true) == nullptr) return false;
    return UserSelectSkinCheck();
}

void SettingChangeSkin::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    switch (requestId) {
    case EVENT_CROP:
        if (__bPickPending) {
            __bPickPending = false;
            const auto* path = args && args->GetCount() > 0 ? dynamic_cast<const String*>(args->GetAt(0)) : nullptr;
            if (path == nullptr) SendUserEvent(EVENT_FAILED, nullptr);
            else SendUserEvent(SaveChangeSkinBitmap(*path) ? EVENT_DONE : EVENT_FAILED, nullptr);
        }
        break;
    case EVENT_DONE:
        InitialAppParent::SaveRegister();
        StringPopup_Stop(false);
        if (__pIconList) __pIconList->UpdateList();
        Draw();
        Show();
        break;
    case EVENT_FAILED:
        RestoreSaved();
        InitialAppParent::SaveRegister();
        StringPopup_Stop(true);
        MessagePopupView_Start(true, Text("IDS_COMMON_CHANGE_FAIL"), 1500);
        break;
    default: break;
    }
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
}

void SettingChangeSkin::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    MessagePopupView_Stop(false);
    if (__pIconList) __pIconList->UpdateList();
    Draw();
    Show();
}

void SettingChangeSkin::ReInitialize(Qel::Base::Collection::IList* args)
{
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    if (InitConst::CHANGE_SKIN == __nSavedSkin) return;
    SaveCurrent(true);
    UserSelectSkinCheck();
    if (__pIconList) __pIconList->UpdateList();
    Draw();
    Show();
}

void SettingChangeSkin::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status)
{
    // The first notification after the form is made only redraws when it
    // repeats the opener's orientation; a real turn is followed.
    if (!__bRotationSeen) {
        __bRotationSeen = true;
        if (status == __nOrientation) {
            Draw();
            return;
        }
    }
    __nOrientation = status;
    // The own photo's crops are the skin only while it is the current one.
    if (InitConst::CHANGE_SKIN == 0 && (IsLandscape(status) || IsPortrait(status))) {
        const bool land = IsLandscape(status);
        if ((land ? InitConst::CHANGE_SKINPATH_LAND : InitConst::CHANGE_SKINPATH).IsEmpty()) {
            SaveChangeSkinBitmap(land ? InitConst::CHANGE_SKINPATH_USER_LAND : InitConst::CHANGE_SKINPATH_USER);
        } else {
            InitConst::CHANGE_SKINPATH_LAND = String(SKIN_CROP_LAND);
            InitConst::CHANGE_SKINPATH = String(SKIN_CROP_PORT);
        }
    }
    PlaceIconList();
    Draw();
}
