#include "webota/MirelStoreHost.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlCountrySearch.h"
#include "response/CMirelRespXmlCountrySearch.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewLog.h"

using Qel::Base::String;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

}  // namespace

MIResult MirelStoreHost::CheckLastValues()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String mcc = Trimmed(config->GetMcc());
    String mnc = Trimmed(config->GetMnc());
    String csc = Trimmed(config->GetCsc());
    if (Trimmed(config->GetLastMcc()) == mcc && Trimmed(config->GetLastMnc()) == mnc &&
        Trimmed(config->GetLastCsc()) == csc)
        return E_SUCCESS;
    MIREL_LOG("[MirelView] SIM or CSC has been changed!! cached Host will be clear!!");
    if (!config->SetCachedHostAddr(String(" "), true) || !config->SetLastMcc(mcc, true) ||
        !config->SetLastMnc(mnc, true) || !config->SetLastCsc(csc, true) ||
        !config->SetDisclaimerVersion(String(" "), true)) {
        // A full disk is told as such (the setters say only that they failed).
        const result r = IsFailed(config->LastSaveResult()) ? config->LastSaveResult() : E_FAILURE;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    return E_SUCCESS;
}

bool MirelStoreHost::UseCachedHost()
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    String host = Trimmed(config->GetCachedHostAddr());
    if (host.IsEmpty()) return false;
    config->SetHostAddr(host);
    config->SetFreeStore(config->GetLastCountryFree());
    return true;
}

MIResult MirelStoreHost::PrepareCountrySearch(CMirelReqXmlCountrySearchEx& request)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    config->SetHostAddr(config->GetHubUrl());
    request.SetFunctionId(EMirelXmlFunction_countrySearchEx);
    String mcc = config->GetMcc();
    request.SetLatestCountryCode(mcc);
    String who(config->GetMiniMode() ? "unc" : "uxb");
    request.SetWhoAmI(who);
    return E_SUCCESS;
}

MIResult MirelStoreHost::ApplyCountrySearch(const CMirelRespXmlBase& response)
{
    CMirelConfiguration* config = Config();
    const auto* country = dynamic_cast<const CMirelRespXmlCountrySearch*>(&response);
    if (config == nullptr || country == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    String url = country->GetCountryUrl();
    if (url.IsEmpty()) {
        MIREL_LOG("[MirelView] countrySearchEx gave no country URL");
        return E_FAILURE;
    }
    bool free = !country->GetFreeStoreClsf();
    config->SetHostAddr(url);
    config->SetFreeStore(free);
    config->SetCachedHostAddr(url, true);
    config->SetLastCountryFree(free, true);
    config->SetCurrencyUnitPreceding(country->GetCurrencyUnitPrecedes(), true);
    config->SetCurrencyUnitHasPenny(country->GetCurrencyUnitHasPenny(), true);
    config->SetLastCountryCode(country->GetCountryCode(), true);
    config->SetSnsServiceCapability(country->GetSnsVal(), true);
    config->SetCurrencyUnitDivision(country->GetCurrencyUnitDivision(), true);
    return E_SUCCESS;
}
