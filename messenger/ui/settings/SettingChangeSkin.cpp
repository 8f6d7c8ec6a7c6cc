#include "SettingChangeSkin.h"

#include "ChatResourceManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ListView.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

String SettingChangeSkin::__pBitmapPath[3], SettingChangeSkin::__pBitmapPath_Land[3];

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
}  // namespace

void SettingChangeSkin::SetSkinPath() {
    String builtIn[2] = {String(ChatResourceManager::DEFAULT_BG), String(ChatResourceManager::DEFAULT_BG_2)};
    String builtInLand[2] = {String(ChatResourceManager::DEFAULT_BG_LAND), String(ChatResourceManager::DEFAULT_BG_LAND_2)};
    if (InitConst::CHANGE_SKIN_FLAG == 1) {
        __pBitmapPath[0] = InitConst::CHANGE_SKINPATH_USER;
        __pBitmapPath_Land[0] = InitConst::CHANGE_SKINPATH_USER_LAND;
        for (int i = 0; i < 2; ++i) {
            __pBitmapPath[i + 1] = builtIn[i];
            __pBitmapPath_Land[i + 1] = builtInLand[i];
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            __pBitmapPath[i] = builtIn[i];
            __pBitmapPath_Land[i] = builtInLand[i];
        }
        __pBitmapPath[2] = __pBitmapPath_Land[2] = String();
    }
}

bool SettingChangeSkin::ApplySkin(int index) {
    SetSkinPath();
    if (index < 0 || index > 2 || __pBitmapPath[index].IsEmpty()) return false;
    int skin = InitConst::CHANGE_SKIN_FLAG == 1 ? index : index + 1;   // 0 own photo, 1 and 2 built-in
    int savedSkin = InitConst::CHANGE_SKIN;
    String savedPath = InitConst::CHANGE_SKINPATH, savedLand = InitConst::CHANGE_SKINPATH_LAND;
    InitConst::CHANGE_SKIN = skin;
    InitConst::CHANGE_SKINPATH = __pBitmapPath[index];
    InitConst::CHANGE_SKINPATH_LAND = __pBitmapPath_Land[index];
    ChatResourceManager* chat = ChatResourceManager::GetInstance();
    bool ok = chat->SetChatViewBgImage(InitConst::CHANGE_SKINPATH, true) != nullptr &&
              chat->SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, true) != nullptr;
    if (!ok) {
        InitConst::CHANGE_SKIN = savedSkin;
        InitConst::CHANGE_SKINPATH = savedPath;
        InitConst::CHANGE_SKINPATH_LAND = savedLand;
        chat->SetChatViewBgImage(savedPath, true);
        chat->SetChatViewBgImage_Land(savedLand, true);
        return false;
    }
    InitialAppParent::SaveRegister();
    return true;
}

bool SettingChangeSkin::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingChangeSkin"));
    SetOrientationType();
    return true;
}

result SettingChangeSkin::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_SETTINGS_CHANGESKIN"));
    SetFooterStyle(FOOTER_BACK, String(), String());
    SetSkinPath();
    __pList = new ListView();
    __pList->Construct(GetClientRect(), true, false);
    __pList->SetName(String("IDC_SKIN_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
    __pList->UpdateList();
    return E_SUCCESS;
}

int SettingChangeSkin::GetItemCount() {
    SetSkinPath();
    return InitConst::CHANGE_SKIN_FLAG == 1 ? 3 : 2;
}

ListItemBase* SettingChangeSkin::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, 112), LIST_ANNEX_STYLE_RADIO);
    bool own = InitConst::CHANGE_SKIN_FLAG == 1 && index == 0;
    int builtIn = InitConst::CHANGE_SKIN_FLAG == 1 ? index : index + 1;
    String title = own ? Text("IDS_SETTINGS_SKIN_MYPHOTO")
                       : Text("IDS_SETTINGS_SKIN") + String(" ") + String(std::to_string(builtIn).c_str());
    item->AddElement(Qel::Graphics::Rectangle(20, 0, itemWidth - 120, 112), 1, title);
    return item;
}

bool SettingChangeSkin::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SettingChangeSkin::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    if (!ApplySkin(index)) MessagePopupView_Start(true, Text("IDS_COMMON_NOFILEFORMAT"), 1500);
    if (__pList) __pList->UpdateList();
    Draw();
    Show();
}
