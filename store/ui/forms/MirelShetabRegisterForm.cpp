/*
 * Loads a registration page in a web control and learns the result by watching the addresses it
 * navigates to. OnLoadingRequested recognises an outcome and only sets a flag; OnLoadingCompleted
 * turns the flag into a popup; OnPopupClosed hands the popup's value on as the form's return value
 * and removes the form. The two flags are the only link between the first two steps, so they are
 * cleared as soon as they have been used. The remaining listener methods log and change no state.
 */
#include "forms/MirelShetabRegisterForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Base/Utility/Uri.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Web/Controls/Web.h"
#include "Qel/Web/Controls/WebSetting.h"

using Qel::Base::String;
using namespace Qel::Web::Controls;

namespace {

const char kStatus[] = "Status=";

// Null when either the utility object or its configuration is absent; the callers test for it.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// `unknown` is the text for a value outside the listed ones, so each caller can word that case
// itself; LOADING_ERROR_TYPE_UNKNOWN has its own text.
const char* ErrorText(LoadingErrorType error, const char* unknown)
{
    switch (error) {
    case LOADING_ERROR_TYPE_UNKNOWN: return "An Unknown error";
    case LOADING_ERROR_TYPE_TIMEOUT: return "Request timeout";
    case LOADING_ERROR_TYPE_NO_SERVICE: return "Network is not in service";
    case LOADING_ERROR_TYPE_UNSUPPORTED_CONTENT: return "The content type is not supported";
    case LOADING_ERROR_TYPE_BAD_URL: return "The url is invalid";
    case LOADING_ERROR_TYPE_HTTP: return "HTTP response";
    default: return unknown;
    }
}

// The result is a temporary: its c_str() may be used within the same log call but must not be
// kept.
std::string Utf8(const String& text) { return text.ToUtf8(); }

// Schemes and host names do not depend on case, while comparing strings does, so both sides are
// lowered before they are compared.
String Lower(const String& text)
{
    String lower;
    text.ToLower(lower);
    return lower;
}

}  // namespace

MirelShetabRegisterForm::MirelShetabRegisterForm()
{
    SetName(MIString("MirelShetabRegisterForm"));
    formStyle_ = 0x2002;
}

// Cuts at whichever of the two marks comes first: "a/b?c#d" and "a/b#c?d" are both cut at 3 and
// give "a/b". An address with user info is then put together again from scheme, host, port and
// path, which leaves the user info out.
MIString MirelShetabRegisterForm::LoggedUrl(const MIString& url)
{
    int cut = url.GetLength();
    for (mchar mark : {u'?', u'#'}) {
        int at = -1;
        if (!IsFailed(url.IndexOf(mark, 0, at)) && at >= 0 && at < cut) cut = at;
    }
    String head;
    url.SubString(0, cut, head);
    Qel::Base::Utility::Uri uri;
    if (IsFailed(uri.SetUri(head)) || uri.GetEncodedUserInfo().IsEmpty()) return head;
    // user:password@host: only the host part is kept.
    String text = uri.GetScheme() + String("://") + uri.GetHost();
    // A negative port means that the address names none, so no colon is written either.
    if (uri.GetPort() >= 0) {
        text.Append(String(":"));
        text.Append(uri.GetPort());
    }
    text.Append(uri.GetEncodedPath());
    return text;
}

// A missing configuration fails the form before a control is made. Later trouble, such as refused
// settings, an empty address or a load that does not start, is only logged and still returns
// success: the form stays open and the user can go back.
MIResult MirelShetabRegisterForm::CreateDetail()
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    auto web = std::make_unique<Web>();
    MIREL_VIEW_TRY(web->Construct(ClientRect()));
    // The listeners are set before LoadUrl, so that the first navigation is already reported to
    // this form.
    web->SetLoadingListener(this);
    web->SetDownloadListener(this);
    MIREL_VIEW_TRY(AddControl(*web));
    web_ = web.release();
    WebSetting setting;
    setting.SetJavascriptEnabled(true);
    setting.SetAutoImageLoadEnabled(true);
    if (IsFailed(web_->SetSetting(setting))) MIREL_LOG("[MirelView][%s] Failed to WebSetting", __func__);
    const String url = config->GetIranDebitUrl();
    if (url.IsEmpty()) {
        MIREL_LOG("[MirelView]IranDebitUrl is null");
        return E_SUCCESS;
    }
    Qel::Base::Utility::Uri uri;
    // Kept before loading starts, because IsTrustedOrigin compares the host of an outcome address
    // with it. It stays empty if the address cannot be parsed.
    if (!IsFailed(uri.SetUri(url))) pageHost_ = Lower(uri.GetHost());
    result r = web_->LoadUrl(url);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return E_SUCCESS;
}

bool MirelShetabRegisterForm::IsTrustedOrigin(const MIString& url) const
{
    Qel::Base::Utility::Uri uri;
    if (IsFailed(uri.SetUri(url)) || Lower(uri.GetScheme()) != String("https")) return false;
    const String host = Lower(uri.GetHost());
    // pageHost_ may be empty, so an address without a host has to be turned away before the
    // comparison, or the two empty strings would match.
    if (host.IsEmpty()) return false;
    if (host == pageHost_) return true;
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    Qel::Base::Utility::StringTokenizer hosts(config->GetPaymentHosts(), String(u"; \t"));
    String listed;
    while (!IsFailed(hosts.GetNextToken(listed)))
        if (Lower(listed) == host) return true;
    return false;
}

// Returns false on every path: the form only takes note of the outcome and leaves the navigation
// to the web control, whose completion then triggers the popup.
bool MirelShetabRegisterForm::OnLoadingRequested(const MIString& url, WebNavigationType type)
{
    MIREL_LOG("[MirelView]type:%d, url:%s", static_cast<int>(type), Utf8(LoggedUrl(url)).c_str());
    if (MirelViewManager::Existing() == nullptr) {
        MIREL_LOG("[MirelView]ViewManager is not allocated");
        return false;
    }
    int at = -1;
    if (IsFailed(url.LastIndexOf(String(kStatus), url.GetLength() - 1, at)) || at < 0) return false;
    String outcome;
    // sizeof counts the closing zero, so the mark is 8 - 1 = 7 characters long. In "r?Status=FAIL"
    // it is found at 2 and the outcome starts at 9, giving "FAIL". The rest of the address is
    // compared whole, so "FAIL&x=1" is no outcome.
    url.SubString(at + static_cast<int>(sizeof kStatus) - 1, outcome);
    MIREL_LOG("[MirelView][%s] resultString:%s", __func__, Utf8(outcome).c_str());
    const bool authorized = outcome == String("AUTHORIZED"), failure = outcome == String("FAIL");
    if (!authorized && !failure) return false;
    if (!IsTrustedOrigin(url)) {
        MIREL_LOG("[MirelView][%s] outcome ignored: not from the payment page", __func__);
        return false;
    }
    if (authorized) {
        MIREL_LOG("[MirelView][%s] succeeded", __func__);
        succeeded_ = true;
    } else {
        MIREL_LOG("[MirelView][%s] failed", __func__);
        failed_ = true;
    }
    return false;
}

// Runs for every page that finishes loading; without a flag set it is an ordinary page and nothing
// happens.
void MirelShetabRegisterForm::OnLoadingCompleted()
{
    MIREL_LOG("[MirelView]func:%s", __func__);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView]ViewManager is not allocated");
        return;
    }
    const char* textId = nullptr;
    int value = 0;
    if (succeeded_) {
        MIREL_LOG("[MirelView][%s] succeeded", __func__);
        CMirelConfiguration* config = Config();
        if (config == nullptr) {
            MIREL_VIEW_NULL();
            return;
        }
        // Done before the popup opens, so the registration is recorded even if the popup fails.
        config->SetCreditCardInfoNeeded(false);
        textId = "IDS_DELMA_BODY_REGISTERED";
        value = RETURN_REGISTERED;
    } else if (failed_) {
        MIREL_LOG("[MirelView][%s] failed", __func__);
        textId = "IDS_DELMA_BODY_REGISTRATION_FAILED";
        value = RETURN_FAILED;
    } else {
        return;
    }
    // Cleared before the popup opens, so that another page completing behind it does not open a
    // second one.
    succeeded_ = failed_ = false;
    MirelViewParam params;
    params.AddParam(100042, MirelViewUtil::LocalizedString(textId));
    // The popup is given the value it has to return; OnPopupClosed recognises the outcome by it.
    params.AddParam(100040, value);
    result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

// Other messages may use the same popup id, so the return value has to be one of the two outcomes
// as well; anything else leaves the form open.
void MirelShetabRegisterForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId != MIREL_POPUP_ERROR || (returnValue != RETURN_REGISTERED && returnValue != RETURN_FAILED)) return;
    MIREL_LOG("[MirelView][%s] %s", __func__, returnValue == RETURN_REGISTERED ? "succeeded" : "failed");
    // The return value is set while the form still exists; RemoveForm comes last.
    SetReturnValue(returnValue);
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

void MirelShetabRegisterForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    SetReturnValue(RETURN_BACK);
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

// Sets no flag: a page that fails to load is not a failed registration, and the form stays open.
void MirelShetabRegisterForm::OnLoadingErrorOccurred(LoadingErrorType error, const MIString&)
{
    MIREL_LOG("[MirelView]errorReason:%s", ErrorText(error, "Not Web Error"));
}

// No credentials are supplied; the request is logged and declined by returning false.
bool MirelShetabRegisterForm::OnHttpAuthenticationRequestedN(const MIString& host, const MIString& realm,
                                                            AuthenticationChallenge*)
{
    MIREL_LOG("[MirelView]host:%s, realm:%s", Utf8(host).c_str(), Utf8(realm).c_str());
    return false;
}

void MirelShetabRegisterForm::OnHttpAuthenticationCanceled() { MIREL_LOG("[MirelView]func:%s", __func__); }
void MirelShetabRegisterForm::OnLoadingStarted() { MIREL_LOG("[MirelView]func:%s", __func__); }
void MirelShetabRegisterForm::OnLoadingCanceled() { MIREL_LOG("[MirelView]func:%s", __func__); }
void MirelShetabRegisterForm::OnEstimatedProgress(int progress) { MIREL_LOG("[MirelView]progress:%d", progress); }
void MirelShetabRegisterForm::OnPageTitleReceived(const MIString&) { MIREL_LOG("[MirelView]func:%s", __func__); }

DecisionPolicy MirelShetabRegisterForm::OnWebDataReceived(const MIString& mime, const Qel::Net::Http::HttpHeader& header)
{
    MIREL_LOG("[MirelView]mime:%s", Utf8(mime).c_str());
    // Names only: values may carry cookies or tokens.
    std::unique_ptr<Qel::Base::Collection::IList> names(header.GetFieldNamesN());
    String line;
    for (int i = 0; names && i < names->GetCount(); ++i) {
        if (auto* name = dynamic_cast<const String*>(names->GetAt(i))) {
            if (i > 0) line.Append(String(", "));
            line.Append(*name);
        }
    }
    if (names) names->RemoveAll(true);
    MIREL_LOG("[MirelView]header:%s", Utf8(line).c_str());
    return WEB_DECISION_CONTINUE;
}

void MirelShetabRegisterForm::OnWebChunkedDataReceived(Qel::Base::ByteBuffer&) { MIREL_LOG("[MirelView]func:%s", __func__); }
void MirelShetabRegisterForm::OnWebDataDownloadCompleted() { MIREL_LOG("[MirelView]func:%s", __func__); }

void MirelShetabRegisterForm::OnWebDownloadFailed(LoadingErrorType error)
{
    MIREL_LOG("[MirelView]error:%s", ErrorText(error, "Unexpected Error"));
}
