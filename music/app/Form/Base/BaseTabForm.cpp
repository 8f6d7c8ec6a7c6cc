#include "Form/Base/BaseTabForm.h"

#include "Form/FormManager.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"

using Qel::Base::String;

namespace {

struct Tab {
    const char16_t* normal;
    const char16_t* selected;
    const char16_t* text;
};

const Tab kTabs[4] = {
    {u"RES_COMMON_IMAGE_TAB_FEATURED_NORMAL", u"RES_COMMON_IMAGE_TAB_FEATURED_PRESS", u"STR_FEATURED_ABB"},
    {u"RES_COMMON_IMAGE_TAB_CATEGORIES_NORMAL", u"RES_COMMON_IMAGE_TAB_CATEGORIES_PRESS", u"STR_GENRES_ABB"},
    {u"RES_COMMON_IMAGE_TAB_MY_MUSIC_NORMAL", u"RES_COMMON_IMAGE_TAB_MY_MUSIC_PRESS", u"STR_PLAYLISTS_ABB"},
    {u"RES_COMMON_IMAGE_TAB_MY_PAGE_NORMAL", u"RES_COMMON_IMAGE_TAB_MY_PAGE_PRESS", u"STR_MY_PAGE_ABB"},
};

}  // namespace

result BaseTabForm::OnInitializing() {
    BaseForm::OnInitializing();
    const Qel::Graphics::Bitmap* icons[4][2] = {};
    for (int i = 0; i < 4; ++i) {
        icons[i][0] = ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(kTabs[i].normal)) : nullptr;
        icons[i][1] = ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(kTabs[i].selected)) : nullptr;
        if (!icons[i][0] || !icons[i][1]) return E_FAILURE;
    }
    Qel::Ui::Controls::Footer* footer = GetFooter();
    if (!footer) return E_SUCCESS;
    footer->SetStyle(4);
    footer->AddActionEventListener(*this);
    for (int i = 0; i < 4; ++i) {
        Qel::Ui::Controls::FooterItem item;
        item.Construct(kTabActionFirst + i);
        item.SetIcon(0, icons[i][0]);
        item.SetIcon(2, icons[i][1]);
        item.SetText(StringTable::ms_this ? StringTable::ms_this->GetString(String(kTabs[i].text)) : String());
        footer->AddItem(item);
    }
    return E_SUCCESS;
}

void BaseTabForm::SetTabSelected(int index) {
    if (Qel::Ui::Controls::Footer* footer = GetFooter()) footer->SetItemSelected(index);
}

void BaseTabForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    if (actionId < kTabActionFirst || actionId > kTabActionFirst + 3 || !FormManager::ms_this) return;
    FormType form = static_cast<FormType>(FORM_FEATURED + actionId - kTabActionFirst);
    if (FormManager::ms_this->m_currentFormType != form) FormManager::ms_this->SetCurrentForm(form, true, false);
}
