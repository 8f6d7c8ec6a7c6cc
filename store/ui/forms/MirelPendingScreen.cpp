/*
 * Shows a plain notice in place of a page: the base frame first, then the tab captions in the
 * footer when asked for, then one centred label. A missing manager or footer merely leaves the
 * tabs out, while a failed frame or label fails the build.
 */
#include "forms/MirelPendingScreen.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"

MIResult MirelPendingScreen::Build(MirelFormBase& form, bool withTabs)
{
    MIREL_VIEW_TRY(form.MirelFormBase::Create());
    MirelViewManager* manager = MirelViewManager::Existing();
    Qel::Ui::Controls::Footer* footer = form.GetFooter();
    if (withTabs && manager != nullptr && footer != nullptr) {
        for (int i = 0; i < manager->TabCount(); ++i) {
            MIString caption;
            int formId = -1;
            // An unreadable tab is skipped but keeps its number: if tab 1 fails, tabs 0 and 2
            // still get 100 and 102.
            if (IsFailed(manager->GetTabItemAt(i, caption, formId))) continue;
            Qel::Ui::Controls::FooterItem item;
            item.Construct(100 + i);
            item.SetText(caption);
            footer->AddItem(item);
        }
    }
    Qel::Graphics::Rectangle client = form.ClientRect();
    auto* label = new Qel::Ui::Controls::Label();
    result r = label->Construct(Qel::Graphics::Rectangle(20, client.height / 2 - 100, client.width - 40, 80),
                                MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAGE_NOT_AVAILABLE_YET"));
    if (!IsFailed(r)) {
        label->SetName(MIString("IDC_LABEL_NOT_AVAILABLE"));
        label->SetTextConfig(30, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        r = form.AddControl(*label);
    }
    // The label is deleted only while the form has not taken it; after a successful AddControl it
    // must be left alone.
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}
