#include "util/CMirelCountryTable.h"

#include <cstring>
#include <memory>

#include "util/MirelLog.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Telephony/SimInfo.h"

namespace {

struct CountryRow {
    const char* mcc;
    const char* code;
};

struct LanguageRow {
    unsigned short number;
    const char* code;
};

// MCC as decimal text to country code; where an MCC repeats, the first row wins.
const CountryRow kCountries[] = {
    {"412", "af"}, {"276", "al"}, {"603", "dz"}, {"544", "as"}, {"213", "ad"}, {"631", "ao"}, {"365", "ai"}, {"344", "ag"},
    {"722", "ar"}, {"283", "am"}, {"363", "aw"}, {"505", "au"}, {"232", "at"}, {"400", "az"}, {"364", "bs"}, {"426", "bh"},
    {"470", "bd"}, {"342", "bb"}, {"257", "by"}, {"206", "be"}, {"702", "bz"}, {"616", "bj"}, {"330", "pr"}, {"350", "bm"},
    {"402", "bt"}, {"736", "bo"}, {"218", "ba"}, {"652", "bw"}, {"724", "br"}, {"348", "vg"}, {"528", "bn"}, {"284", "bg"},
    {"613", "bf"}, {"642", "bi"}, {"456", "kh"}, {"624", "cm"}, {"302", "ca"}, {"625", "cv"}, {"346", "ky"}, {"623", "cf"},
    {"622", "td"}, {"730", "cl"}, {"460", "cn"}, {"461", "cn"}, {"732", "co"}, {"654", "km"}, {"629", "cg"}, {"548", "ck"},
    {"712", "cr"}, {"612", "ci"}, {"219", "hr"}, {"368", "cu"}, {"362", "cw"}, {"280", "cy"}, {"230", "cz"}, {"630", "cd"},
    {"238", "dk"}, {"638", "dj"}, {"366", "dm"}, {"370", "do"}, {"514", "tl"}, {"740", "ec"}, {"602", "eg"}, {"706", "sv"},
    {"627", "gq"}, {"657", "er"}, {"248", "ee"}, {"636", "et"}, {"750", "fk"}, {"288", "fo"}, {"542", "fj"}, {"244", "fi"},
    {"208", "fr"}, {"742", "gf"}, {"547", "pf"}, {"628", "ga"}, {"607", "gm"}, {"282", "ge"}, {"262", "de"}, {"620", "gh"},
    {"266", "gi"}, {"202", "gr"}, {"290", "gl"}, {"352", "gd"}, {"340", "gp"}, {"535", "gu"}, {"704", "gt"}, {"611", "gn"},
    {"632", "gw"}, {"738", "gy"}, {"372", "ht"}, {"708", "hn"}, {"454", "hk"}, {"216", "hu"}, {"274", "is"}, {"404", "in"},
    {"405", "in"}, {"406", "in"}, {"510", "id"}, {"432", "ir"}, {"418", "iq"}, {"272", "ie"}, {"425", "il"}, {"222", "it"},
    {"338", "jm"}, {"441", "jp"}, {"440", "jp"}, {"416", "jo"}, {"401", "kz"}, {"639", "ke"}, {"545", "ki"}, {"467", "kp"},
    {"450", "kr"}, {"419", "kw"}, {"437", "kg"}, {"457", "la"}, {"247", "lv"}, {"415", "lb"}, {"651", "ls"}, {"618", "lr"},
    {"606", "ly"}, {"295", "li"}, {"246", "lt"}, {"270", "lu"}, {"455", "mo"}, {"294", "mk"}, {"646", "mg"}, {"650", "mw"},
    {"502", "my"}, {"472", "mv"}, {"610", "ml"}, {"278", "mt"}, {"551", "mh"}, {"340", "mq"}, {"609", "mr"}, {"617", "mu"},
    {"334", "mx"}, {"550", "fm"}, {"259", "md"}, {"212", "mc"}, {"428", "mn"}, {"297", "me"}, {"354", "ms"}, {"604", "ma"},
    {"643", "mz"}, {"414", "mm"}, {"649", "na"}, {"536", "nr"}, {"429", "np"}, {"204", "nl"}, {"546", "nc"}, {"530", "nz"},
    {"710", "ni"}, {"614", "ne"}, {"621", "ng"}, {"534", "mp"}, {"242", "no"}, {"422", "om"}, {"410", "pk"}, {"552", "pw"},
    {"425", "ps"}, {"714", "pa"}, {"537", "pg"}, {"744", "py"}, {"716", "pe"}, {"515", "ph"}, {"260", "pl"}, {"268", "pt"},
    {"330", "pr"}, {"427", "qa"}, {"647", "re"}, {"226", "ro"}, {"250", "ru"}, {"635", "rw"}, {"356", "kn"}, {"358", "lc"},
    {"308", "pm"}, {"360", "vc"}, {"549", "ws"}, {"292", "sm"}, {"626", "st"}, {"420", "sa"}, {"608", "sn"}, {"220", "rs"},
    {"633", "sc"}, {"619", "sl"}, {"525", "sg"}, {"231", "sk"}, {"293", "si"}, {"540", "sb"}, {"637", "so"}, {"655", "za"},
    {"214", "es"}, {"413", "lk"}, {"634", "sd"}, {"746", "sr"}, {"653", "sz"}, {"240", "se"}, {"228", "ch"}, {"417", "sy"},
    {"466", "tw"}, {"436", "tj"}, {"640", "tz"}, {"520", "th"}, {"615", "tg"}, {"539", "to"}, {"374", "tt"}, {"605", "tn"},
    {"286", "tr"}, {"438", "tm"}, {"376", "tc"}, {"641", "ug"}, {"255", "ua"}, {"424", "ae"}, {"430", "ae"}, {"431", "ae"},
    {"235", "gb"}, {"234", "gb"}, {"310", "us"}, {"311", "us"}, {"312", "us"}, {"313", "us"}, {"314", "us"}, {"315", "us"},
    {"316", "us"}, {"332", "vi"}, {"748", "uy"}, {"434", "uz"}, {"541", "vu"}, {"225", "va"}, {"734", "ve"}, {"452", "vn"},
    {"543", "wf"}, {"421", "ye"}, {"645", "zm"}, {"648", "zw"},
};

// Platform language number to ISO 639-1; ends in the marker 486.
const LanguageRow kLanguages[] = {
    {0, "aa"}, {1, "ab"}, {8, "af"}, {10, "ak"}, {16, "am"}, {20, "ar"}, {22, "an"}, {28, "as"},
    {32, "av"}, {33, "ae"}, {35, "ay"}, {36, "az"}, {39, "ba"}, {41, "bm"}, {47, "be"}, {49, "bn"},
    {52, "bh"}, {55, "bi"}, {58, "bs"}, {60, "br"}, {64, "bg"}, {70, "ca"}, {74, "ch"}, {76, "ce"},
    {85, "cu"}, {86, "cv"}, {90, "kw"}, {91, "co"}, {95, "cr"}, {102, "da"}, {109, "dv"}, {117, "dz"},
    {122, "en"}, {124, "eo"}, {125, "et"}, {126, "ee"}, {129, "fo"}, {131, "fj"}, {133, "fi"}, {141, "fy"},
    {142, "ff"}, {152, "gd"}, {153, "ga"}, {154, "gl"}, {155, "gv"}, {164, "gn"}, {166, "gu"}, {169, "ht"},
    {170, "ha"}, {172, "he"}, {173, "hz"}, {176, "hi"}, {179, "ho"}, {180, "hr"}, {182, "hu"}, {185, "ig"},
    {187, "io"}, {188, "ii"}, {190, "iu"}, {191, "ie"}, {193, "ia"}, {195, "id"}, {198, "ik"}, {201, "it"},
    {202, "jv"}, {204, "ja"}, {210, "kl"}, {212, "kn"}, {214, "ks"}, {215, "kr"}, {217, "kk"}, {221, "km"},
    {223, "ki"}, {224, "rw"}, {225, "ky"}, {228, "kv"}, {229, "kg"}, {230, "ko"}, {237, "kj"}, {239, "ku"},
    {244, "lo"}, {245, "la"}, {246, "lv"}, {248, "li"}, {249, "ln"}, {250, "lt"}, {253, "lb"}, {255, "lu"},
    {256, "lg"}, {264, "mh"}, {267, "ml"}, {271, "mr"}, {282, "mg"}, {283, "mt"}, {288, "mn"}, {300, "na"},
    {301, "nv"}, {302, "nr"}, {303, "nd"}, {304, "ng"}, {306, "ne"}, {311, "nn"}, {312, "nb"}, {315, "no"},
    {320, "ny"}, {325, "oc"}, {326, "oj"}, {327, "or"}, {328, "om"}, {330, "os"}, {337, "pa"}, {344, "pi"},
    {345, "pl"}, {347, "pt"}, {350, "ps"}, {352, "qu"}, {357, "rm"}, {360, "rn"}, {362, "ru"}, {364, "sg"},
    {369, "sa"}, {380, "si"}, {385, "sl"}, {387, "se"}, {391, "sm"}, {393, "sn"}, {394, "sd"}, {397, "so"},
    {399, "st"}, {400, "es"}, {401, "sc"}, {403, "sr"}, {406, "ss"}, {408, "su"}, {411, "sw"}, {412, "sv"},
    {415, "ty"}, {417, "ta"}, {418, "tt"}, {419, "te"}, {423, "tg"}, {424, "tl"}, {425, "th"}, {428, "ti"},
    {435, "to"}, {438, "tn"}, {439, "ts"}, {440, "tk"}, {443, "tr"}, {446, "tw"}, {450, "ug"}, {451, "uk"},
    {454, "ur"}, {455, "uz"}, {457, "ve"}, {458, "vi"}, {459, "vo"}, {467, "wa"}, {468, "wo"}, {470, "xh"},
    {473, "yi"}, {474, "yo"}, {479, "za"}, {481, "zu"},
    {486, "en"},
};

constexpr unsigned kLanguageMarker = 486;
constexpr unsigned kLastLanguageNumber = 485;

// The SIM's MCC as decimal text; false (logged) when the SIM cannot be read.
bool ReadSimMcc(MIString& mcc) {
    Qel::Telephony::SimInfo simInfo;
    result r = simInfo.Construct();
    if (r != E_SUCCESS) {
        AppLog("[MIREL] [%s] Failed to read SIM information", GetErrorMessage(r));
        return false;
    }
    mcc = Qel::Base::Integer::ToString(simInfo.GetMcc());
    return true;
}

bool SameAscii(const MIString& text, const char* ascii) {
    return text == MIString(ascii);
}

}  // namespace

const char* CMirelCountryTable::FindCountryCode(const MIString& mcc) {
    for (const CountryRow& row : kCountries) {
        if (SameAscii(mcc, row.mcc)) {
            return row.code;
        }
    }
    return nullptr;
}

const char* CMirelCountryTable::FindLanguageCode(int languageNumber) {
    if (static_cast<unsigned>(languageNumber) > kLastLanguageNumber) {
        return nullptr;
    }
    for (const LanguageRow* row = kLanguages; row->number != kLanguageMarker; ++row) {
        if (row->number == languageNumber) {
            return row->code;
        }
    }
    return nullptr;
}

MIString CMirelCountryTable::GetMccToCountryCode() {
    MIString mcc;
    if (!ReadSimMcc(mcc)) {
        return MIString("-");
    }
    const char* code = FindCountryCode(mcc);
    return MIString(code != nullptr ? code : "-");
}

MIString CMirelCountryTable::GetMccToLanguageCode_ISO639_2() {
    MIString mcc;
    if (!ReadSimMcc(mcc)) {
        return MIString("-");
    }
    const char* code = FindCountryCode(mcc);
    if (code == nullptr) {
        AppLog("[MIREL] Country name not found");
        return MIString("-");
    }
    MIString country(code);
    country.ToUpperCase();

    Qel::Locales::LocaleManager localeManager;
    result r = localeManager.Construct();
    if (r != E_SUCCESS) {
        AppLog("[MirelView] [%s] Failed to make localeManager", GetErrorMessage(r));
        return MIString("-");
    }
    std::unique_ptr<Qel::Base::Collection::IList> locales(localeManager.GetAvailableLocalesN());
    if (!locales) {
        return MIString("-");
    }
    MIString language("-");
    for (int i = 0; i < locales->GetCount(); ++i) {
        auto* locale = static_cast<const Qel::Locales::Locale*>(locales->GetAt(i));
        if (locale == nullptr) {
            AppLog("[MIREL] pLocale is null");
            break;
        }
        if (locale->GetCountryCodeString() == country) {
            language = locale->GetLanguageCodeString();
            break;
        }
    }
    locales->RemoveAll(true);
    return language;
}

MIResult CMirelCountryTable::GetDeviceLanguage_ISO639_1AlphaCode(MIString& out) {
    out = "EN";
    Qel::Locales::LocaleManager localeManager;
    if (localeManager.Construct() != E_SUCCESS) {
        MIREL_LOG("[MirelUtil]Fail to create Locale manager");
        return E_FAILURE;
    }
    int number = static_cast<int>(localeManager.GetSystemLocale().GetLanguageCode());
    if (static_cast<unsigned>(number) > kLastLanguageNumber) {
        MIREL_LOG("[MirelUtil]Invalid language code");
        return E_FAILURE;
    }
    const char* code = FindLanguageCode(number);
    if (code == nullptr) {
        return E_FAILURE;
    }
    out = code;
    out.ToUpperCase();
    MIREL_LOG("[MirelUtil]Matched language = %S", out.GetPointer());
    return E_SUCCESS;
}

int CMirelCountryTable::GetCountryRowCount() { return static_cast<int>(sizeof(kCountries) / sizeof(kCountries[0])); }

int CMirelCountryTable::GetLanguageRowCount() {
    return static_cast<int>(sizeof(kLanguages) / sizeof(kLanguages[0])) - 1;
}

// The utility singleton's lookups are these tables'.
MIString CMirelUtil::GetMccToCountryCode() { return CMirelCountryTable::GetMccToCountryCode(); }

MIString CMirelUtil::GetMccToLanguageCode_ISO639_2() { return CMirelCountryTable::GetMccToLanguageCode_ISO639_2(); }

MIResult CMirelUtil::GetDeviceLanguage_ISO639_1AlphaCode(MIString& out) {
    return CMirelCountryTable::GetDeviceLanguage_ISO639_1AlphaCode(out);
}
