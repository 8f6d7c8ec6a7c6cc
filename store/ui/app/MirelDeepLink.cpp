// Deep-link launch: a running store client handed a new launch with a URI
// opens the page the link names, or, while the store is still starting,
// remembers it until the splash form gives way (MirelViewManager).

#include "app/Mirel.h"

#include "form/MirelFormBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"
#include "view/MirelViewTypes.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Utility/Uri.h"

using Qel::Base::String;

namespace {

// A link that targets a product page replaces an open product page.
void RemoveTopProductPage(MirelViewManager& manager)
{
    int top = manager.GetUpperFormId();
    // Looks at the top form alone; product pages further down the stack stay.
    if (top == MIREL_FORM_PRODUCT_DETAIL || top == MIREL_FORM_GUID_PRODUCT_DETAIL) manager.RemoveForm(false);
}

// Brings the featured page to the front without stacking a second one: extra forms are removed
// first, then the remaining form is either switched to the featured page or, if it is that page
// already, sent back to its initial view.
void OpenMainPage(MirelViewManager& manager)
{
    MIREL_LOG("[Mirel] Main Page.");
    if (manager.FormCount() <= 0) {
        MIREL_LOG("[MIREL] Invalid form count");
        return;
    }
    if (manager.FormCount() > 1) manager.RemoveAllForms(1);
    // Read after the removal, since the current form may have changed with it.
    MirelFormBase* current = manager.CurrentForm();
    if (current == nullptr) return;
    if (current->FormId() != MIREL_FORM_FEATURED) manager.SwitchForm(MIREL_FORM_FEATURED);
    else current->GoToFeaturedInitialPage();
}

// Collects what a link asks for, so that the readiness check and the stacking are written once for
// all page kinds. The id of -1 never reaches StackForm, because an unknown authority returns
// earlier.
struct LinkTarget {
    int formId = -1;
    MirelViewParam params;
};

}  // namespace

// Success means "consumed", not "page opened": a malformed or unknown link also returns E_SUCCESS,
// so that the caller doesn't broadcast it to the observers. Only a foreign event id fails, and it
// does so before the arguments are touched. The list stays with the caller, which frees it.
MIResult Mirel::HandleLanch(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId != MIREL_EVENT_LAUNCH) return E_FAILURE;
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    MirelViewManager* manager = MirelViewManager::Existing();
    // The link is the third argument, so fewer than three leave nothing to read.
    if (args == nullptr || args->GetCount() < 3 || config == nullptr || manager == nullptr) return E_SUCCESS;
    const auto* text = dynamic_cast<const String*>(args->GetAt(2));
    if (text == nullptr) return E_SUCCESS;

    Qel::Base::Utility::Uri uri;
    if (IsFailed(uri.SetUri(*text))) return E_SUCCESS;
    String scheme = uri.GetScheme();
    String authority = uri.GetAuthority();
    scheme.Trim();
    authority.Trim();
    // Scheme and authority are compared in upper case, so links may be written in either case. The
    // path is left as it is, because it carries the id.
    scheme.ToUpperCase();
    authority.ToUpperCase();
    String path = uri.GetPath();

    bool ready = manager->ReadyToUse();
    // With any other scheme the whole path is taken as a product id, with nothing cut off. While
    // the store is starting it is kept in the configuration; otherwise the product page opens at
    // once.
    if (scheme != String("NORWENDAPPS")) {
        if (path.IsEmpty()) return E_SUCCESS;
        if (!ready) {
            config->SetInitialAppId(path);
            return E_SUCCESS;
        }
        RemoveTopProductPage(*manager);
        MirelViewParam params;
        params.AddParam(MIREL_PARAM_PRODUCT_GUID, path);
        manager->StackForm(MIREL_FORM_GUID_PRODUCT_DETAIL, &params);
        return E_SUCCESS;
    }
    if (authority == String("MAINPAGE")) {
        OpenMainPage(*manager);
        return E_SUCCESS;
    }

    String id;
    // Drops the leading slash: "/ab12" gives "ab12". An empty path or a lone "/" leaves the id
    // empty, and the link then opens nothing.
    if (path.GetLength() > 1) path.SubString(1, id);
    LinkTarget target;
    if (authority == String("PRODUCTDETAIL")) {
        target.formId = MIREL_FORM_GUID_PRODUCT_DETAIL;
        target.params.AddParam(MIREL_PARAM_PRODUCT_GUID, id);
        // Until the store is ready the id is only remembered. An empty one isn't stored, so it
        // can't overwrite an id remembered from an earlier link.
        if (!ready && !id.IsEmpty()) config->SetInitialAppId(id);
    } else if (authority == String("CATEGORYLIST")) {
        target.formId = MIREL_FORM_CATEGORY_PRODUCT_LIST;
        target.params.AddParam(MIREL_PARAM_CATEGORY_ID, id);
        // The link carries no title, so the list page gets an empty one.
        target.params.AddParam(MIREL_PARAM_CATEGORY_TITLE, String());
        if (!ready && !id.IsEmpty()) config->SetInitialCategoryId(id);
    } else if (authority == String("PRODUCTSETLIST")) {
        target.formId = MIREL_FORM_PRODUCT_SET_LIST;
        target.params.AddParam(MIREL_PARAM_PRODUCT_SET_ID, id);
        if (!ready && !id.IsEmpty()) config->SetInitialProductSetId(id);
    } else if (authority == String("PRODUCTLIST")) {
        target.formId = MIREL_FORM_PREPOST_PRODUCT_LIST;
        target.params.AddParam(MIREL_PARAM_LIST_ID, id);
        if (!ready && !id.IsEmpty()) config->SetInitialAppId(id);
    } else {
        return E_SUCCESS;
    }
    // Before the store is ready the branches above have already stored the id, and without an id
    // there is no page to open.
    if (!ready || id.IsEmpty()) return E_SUCCESS;
    // Only a product link replaces an open product page; the list pages are stacked on top of it.
    if (target.formId == MIREL_FORM_GUID_PRODUCT_DETAIL) RemoveTopProductPage(*manager);
    manager->StackForm(target.formId, &target.params);
    return E_SUCCESS;
}
