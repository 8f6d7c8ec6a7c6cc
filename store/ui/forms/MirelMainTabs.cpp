#include "forms/MirelMainTabs.h"

#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"

using namespace Qel::Ui::Controls;

namespace {

constexpr int FORMS[] = {1003, 1004, 1005, 1016};
const char* const TEXTS[] = {"IDS_DELMA_TAB_FEATUED", "IDS_DELMA_TAB_TOP", "IDS_DELMA_TAB_CATEGORY",
                             "IDS_DELMA_SK3_MY_PAGE"};
const char* const FAILURES[] = {"[MirelView] SwitchForm - FORM_ID_FEATURED_LIST fail!!",
                                "[MirelView] SwitchForm - FORM_ID_TOP_LIST fail!!",
                                "[MirelView] SwitchForm - FORM_ID_CATEGORY_LIST fail!!",
                                "[MirelView] SwitchForm - FORM_ID_MYPAGE_LIST fail!!"};

}  // namespace

MIResult MirelMainTabs::CreateFooterItems(Footer* footer, int selected)
{
    MIREL_VIEW_REQUIRE(footer);
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    for (int i = 0; i < 4; ++i) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(101 + i));
        item.SetText(MirelViewUtil::LocalizedString(TEXTS[i]));
        if (repository != nullptr) {
            if (Qel::Graphics::Bitmap* icon = repository->BitmapById(13056 + i))
                item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
            if (Qel::Graphics::Bitmap* pressed = repository->BitmapById(13086 + i)) {
                item.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
                item.SetIcon(BUTTON_ITEM_STATUS_HIGHLIGHTED, pressed);
            }
        }
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    footer->SetItemSelected(selected);
    return E_SUCCESS;
}

void MirelMainTabs::Switch(int actionId, int currentFormId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null!!");
        return;
    }
    if (actionId < 101 || actionId > 104) {
        MIREL_LOG("[MirelView] Undefined ActionId");
        return;
    }
    const int tab = actionId - 101;
    if (FORMS[tab] == currentFormId) return;
    if (IsFailed(manager->SwitchForm(FORMS[tab]))) MIREL_LOG("%s", FAILURES[tab]);
}
