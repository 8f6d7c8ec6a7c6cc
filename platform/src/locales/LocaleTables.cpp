// The language and country tables (see LocaleTables.h).

#include "locales/LocaleTables.h"

#include <cctype>
#include <cstring>

namespace Qel { namespace Locales {

namespace {

// Turns two- and three-letter language and country codes into row numbers and back, and hands out
// the list of offered locales. A lookup chooses the column by the length of the code, ignores case
// and returns the row's position, which the At functions take to give the row back. Languages get
// a second attempt through an alias table that leads to a code of the main one. Everything is
// constant data, so no setup or release is needed, and returned references and pointers stay valid
// for the whole run. Inserting a row shifts the number of every row after it.
const CodePair kLanguages[] = {
    {"aar", "aa"}, {"abk", "ab"}, {"ace", ""}, {"ach", ""}, {"ada", ""}, {"ady", ""},
    {"afa", ""}, {"afh", ""}, {"afr", "af"}, {"ain", ""}, {"aka", "ak"}, {"akk", ""},
    {"alb", "sq"}, {"ale", ""}, {"alg", ""}, {"alt", ""}, {"amh", "am"}, {"ang", ""},
    {"anp", ""}, {"apa", ""}, {"ara", "ar"}, {"arc", ""}, {"arg", "an"}, {"arm", "hy"},
    {"arn", ""}, {"arp", ""}, {"art", ""}, {"arw", ""}, {"asm", "as"}, {"ast", ""},
    {"ath", ""}, {"aus", ""}, {"ava", "av"}, {"ave", "ae"}, {"awa", ""}, {"aym", "ay"},
    {"aze", "az"}, {"bad", ""}, {"bai", ""}, {"bak", "ba"}, {"bal", ""}, {"bam", "bm"},
    {"ban", ""}, {"baq", "eu"}, {"bas", ""}, {"bat", ""}, {"bej", ""}, {"bel", "be"},
    {"bem", ""}, {"ben", "bn"}, {"ber", ""}, {"bho", ""}, {"bih", "bh"}, {"bik", ""},
    {"bin", ""}, {"bis", "bi"}, {"bla", ""}, {"bnt", ""}, {"bos", "bs"}, {"bra", ""},
    {"bre", "br"}, {"btk", ""}, {"bua", ""}, {"bug", ""}, {"bul", "bg"}, {"bur", "my"},
    {"byn", ""}, {"cad", ""}, {"cai", ""}, {"car", ""}, {"cat", "ca"}, {"cau", ""},
    {"ceb", ""}, {"cel", ""}, {"cha", "ch"}, {"chb", ""}, {"che", "ce"}, {"chg", ""},
    {"chi", "zh"}, {"chk", ""}, {"chm", ""}, {"chn", ""}, {"cho", ""}, {"chp", ""},
    {"chr", ""}, {"chu", "cu"}, {"chv", "cv"}, {"chy", ""}, {"cmc", ""}, {"cop", ""},
    {"cor", "kw"}, {"cos", "co"}, {"cpe", ""}, {"cpf", ""}, {"cpp", ""}, {"cre", "cr"},
    {"crh", ""}, {"crp", ""}, {"csb", ""}, {"cus", ""}, {"cze", "cs"}, {"dak", ""},
    {"dan", "da"}, {"dar", ""}, {"day", ""}, {"del", ""}, {"den", ""}, {"dgr", ""},
    {"din", ""}, {"div", "dv"}, {"doi", ""}, {"dra", ""}, {"dsb", ""}, {"dua", ""},
    {"dum", ""}, {"dut", "nl"}, {"dyu", ""}, {"dzo", "dz"}, {"efi", ""}, {"egy", ""},
    {"eka", ""}, {"elx", ""}, {"eng", "en"}, {"enm", ""}, {"epo", "eo"}, {"est", "et"},
    {"ewe", "ee"}, {"ewo", ""}, {"fan", ""}, {"fao", "fo"}, {"fat", ""}, {"fij", "fj"},
    {"fil", ""}, {"fin", "fi"}, {"fiu", ""}, {"fon", ""}, {"fre", "fr"}, {"frm", ""},
    {"fro", ""}, {"frr", ""}, {"frs", ""}, {"fry", "fy"}, {"ful", "ff"}, {"fur", ""},
    {"gaa", ""}, {"gay", ""}, {"gba", ""}, {"gem", ""}, {"geo", "ka"}, {"ger", "de"},
    {"gez", ""}, {"gil", ""}, {"gla", "gd"}, {"gle", "ga"}, {"glg", "gl"}, {"glv", "gv"},
    {"gmh", ""}, {"goh", ""}, {"gon", ""}, {"gor", ""}, {"got", ""}, {"grb", ""},
    {"grc", ""}, {"gre", "el"}, {"grn", "gn"}, {"gsw", ""}, {"guj", "gu"}, {"gwi", ""},
    {"hai", ""}, {"hat", "ht"}, {"hau", "ha"}, {"haw", ""}, {"heb", "he"}, {"her", "hz"},
    {"hil", ""}, {"him", ""}, {"hin", "hi"}, {"hit", ""}, {"hmn", ""}, {"hmo", "ho"},
    {"hrv", "hr"}, {"hsb", ""}, {"hun", "hu"}, {"hup", ""}, {"iba", ""}, {"ibo", "ig"},
    {"ice", "is"}, {"ido", "io"}, {"iii", "ii"}, {"ijo", ""}, {"iku", "iu"}, {"ile", "ie"},
    {"ilo", ""}, {"ina", "ia"}, {"inc", ""}, {"ind", "id"}, {"ine", ""}, {"inh", ""},
    {"ipk", "ik"}, {"ira", ""}, {"iro", ""}, {"ita", "it"}, {"jav", "jv"}, {"jbo", ""},
    {"jpn", "ja"}, {"jpr", ""}, {"jrb", ""}, {"kaa", ""}, {"kab", ""}, {"kac", ""},
    {"kal", "kl"}, {"kam", ""}, {"kan", "kn"}, {"kar", ""}, {"kas", "ks"}, {"kau", "kr"},
    {"kaw", ""}, {"kaz", "kk"}, {"kbd", ""}, {"kha", ""}, {"khi", ""}, {"khm", "km"},
    {"kho", ""}, {"kik", "ki"}, {"kin", "rw"}, {"kir", "ky"}, {"kmb", ""}, {"kok", ""},
    {"kom", "kv"}, {"kon", "kg"}, {"kor", "ko"}, {"kos", ""}, {"kpe", ""}, {"krc", ""},
    {"krl", ""}, {"kro", ""}, {"kru", ""}, {"kua", "kj"}, {"kum", ""}, {"kur", "ku"},
    {"kut", ""}, {"lad", ""}, {"lah", ""}, {"lam", ""}, {"lao", "lo"}, {"lat", "la"},
    {"lav", "lv"}, {"lez", ""}, {"lim", "li"}, {"lin", "ln"}, {"lit", "lt"}, {"lol", ""},
    {"loz", ""}, {"ltz", "lb"}, {"lua", ""}, {"lub", "lu"}, {"lug", "lg"}, {"lui", ""},
    {"lun", ""}, {"luo", ""}, {"lus", ""}, {"mac", "mk"}, {"mad", ""}, {"mag", ""},
    {"mah", "mh"}, {"mai", ""}, {"mak", ""}, {"mal", "ml"}, {"man", ""}, {"mao", "mi"},
    {"map", ""}, {"mar", "mr"}, {"mas", ""}, {"may", "ms"}, {"mdf", ""}, {"mdr", ""},
    {"men", ""}, {"mga", ""}, {"mic", ""}, {"min", ""}, {"mis", ""}, {"mkh", ""},
    {"mlg", "mg"}, {"mlt", "mt"}, {"mnc", ""}, {"mni", ""}, {"mno", ""}, {"moh", ""},
    {"mon", "mn"}, {"mos", ""}, {"mul", ""}, {"mun", ""}, {"mus", ""}, {"mwl", ""},
    {"mwr", ""}, {"myn", ""}, {"myv", ""}, {"nah", ""}, {"nai", ""}, {"nap", ""},
    {"nau", "na"}, {"nav", "nv"}, {"nbl", "nr"}, {"nde", "nd"}, {"ndo", "ng"}, {"nds", ""},
    {"nep", "ne"}, {"new", ""}, {"nia", ""}, {"nic", ""}, {"niu", ""}, {"nno", "nn"},
    {"nob", "nb"}, {"nog", ""}, {"non", ""}, {"nor", "no"}, {"nqo", ""}, {"nso", ""},
    {"nub", ""}, {"nwc", ""}, {"nya", "ny"}, {"nym", ""}, {"nyn", ""}, {"nyo", ""},
    {"nzi", ""}, {"oci", "oc"}, {"oji", "oj"}, {"ori", "or"}, {"orm", "om"}, {"osa", ""},
    {"oss", "os"}, {"ota", ""}, {"oto", ""}, {"paa", ""}, {"pag", ""}, {"pal", ""},
    {"pam", ""}, {"pan", "pa"}, {"pap", ""}, {"pau", ""}, {"peo", ""}, {"per", "fa"},
    {"phi", ""}, {"phn", ""}, {"pli", "pi"}, {"pol", "pl"}, {"pon", ""}, {"por", "pt"},
    {"pra", ""}, {"pro", ""}, {"pus", "ps"}, {"qaa-qtz", ""}, {"que", "qu"}, {"raj", ""},
    {"rap", ""}, {"rar", ""}, {"roa", ""}, {"roh", "rm"}, {"rom", ""}, {"rum", "ro"},
    {"run", "rn"}, {"rup", ""}, {"rus", "ru"}, {"sad", ""}, {"sag", "sg"}, {"sah", ""},
    {"sai", ""}, {"sal", ""}, {"sam", ""}, {"san", "sa"}, {"sas", ""}, {"sat", ""},
    {"scn", ""}, {"sco", ""}, {"sel", ""}, {"sem", ""}, {"sga", ""}, {"sgn", ""},
    {"shn", ""}, {"sid", ""}, {"sin", "si"}, {"sio", ""}, {"sit", ""}, {"sla", ""},
    {"slo", "sk"}, {"slv", "sl"}, {"sma", ""}, {"sme", "se"}, {"smi", ""}, {"smj", ""},
    {"smn", ""}, {"smo", "sm"}, {"sms", ""}, {"sna", "sn"}, {"snd", "sd"}, {"snk", ""},
    {"sog", ""}, {"som", "so"}, {"son", ""}, {"sot", "st"}, {"spa", "es"}, {"srd", "sc"},
    {"srn", ""}, {"srp", "sr"}, {"srr", ""}, {"ssa", ""}, {"ssw", "ss"}, {"suk", ""},
    {"sun", "su"}, {"sus", ""}, {"sux", ""}, {"swa", "sw"}, {"swe", "sv"}, {"syc", ""},
    {"syr", ""}, {"tah", "ty"}, {"tai", ""}, {"tam", "ta"}, {"tat", "tt"}, {"tel", "te"},
    {"tem", ""}, {"ter", ""}, {"tet", ""}, {"tgk", "tg"}, {"tgl", "tl"}, {"tha", "th"},
    {"tib", "bo"}, {"tig", ""}, {"tir", "ti"}, {"tiv", ""}, {"tkl", ""}, {"tlh", ""},
    {"tli", ""}, {"tmh", ""}, {"tog", ""}, {"ton", "to"}, {"tpi", ""}, {"tsi", ""},
    {"tsn", "tn"}, {"tso", "ts"}, {"tuk", "tk"}, {"tum", ""}, {"tup", ""}, {"tur", "tr"},
    {"tut", ""}, {"tvl", ""}, {"twi", "tw"}, {"tyv", ""}, {"udm", ""}, {"uga", ""},
    {"uig", "ug"}, {"ukr", "uk"}, {"umb", ""}, {"und", ""}, {"urd", "ur"}, {"uzb", "uz"},
    {"vai", ""}, {"ven", "ve"}, {"vie", "vi"}, {"vol", "vo"}, {"vot", ""}, {"wak", ""},
    {"wal", ""}, {"war", ""}, {"was", ""}, {"wel", "cy"}, {"wen", ""}, {"wln", "wa"},
    {"wol", "wo"}, {"xal", ""}, {"xho", "xh"}, {"yao", ""}, {"yap", ""}, {"yid", "yi"},
    {"yor", "yo"}, {"ypk", ""}, {"zap", ""}, {"zbl", ""}, {"zen", ""}, {"zha", "za"},
    {"znd", ""}, {"zul", "zu"}, {"zun", ""}, {"zxx", ""}, {"zza", ""},};

// Terminology forms of the codes that have two, to their bibliographic form.
const CodePair kLanguageAliases[] = {
    {"bod", "tib"}, {"ces", "cze"}, {"cym", "wel"}, {"deu", "ger"}, {"ell", "gre"}, {"eus", "baq"}, {"fas", "per"}, {"fra", "fre"}, {"hye", "arm"}, {"isl", "ice"}, {"kat", "geo"}, {"mkd", "mac"}, {"mri", "mao"}, {"msa", "may"}, {"mya", "bur"}, {"nld", "dut"}, {"ron", "rum"}, {"slk", "slo"}, {"sqi", "alb"}, {"zho", "chi"},};

// Stored in upper case, unlike the languages: lookups fold both sides and do not notice, but
// CountryAt shows the stored case. Rows run in the order of the three-letter codes, and the
// two-letter column does not follow it (ABW is AW, and the next row, AFG, is AF), so a search by
// either column cannot rely on sorting by the other. The position is the number FindCountry
// returns: ABW is 0, AFG is 1, AGO is 2.
const CodePair kCountries[] = {
    {"ABW", "AW"}, {"AFG", "AF"}, {"AGO", "AO"}, {"AIA", "AI"}, {"ALB", "AL"}, {"AND", "AD"},
    {"ARE", "AE"}, {"ARG", "AR"}, {"ARM", "AM"}, {"ASM", "AS"}, {"ATG", "AG"}, {"AUS", "AU"},
    {"AUT", "AT"}, {"AZE", "AZ"}, {"BDI", "BI"}, {"BEL", "BE"}, {"BEN", "BJ"}, {"BFA", "BF"},
    {"BGD", "BD"}, {"BGR", "BG"}, {"BHR", "BH"}, {"BHS", "BS"}, {"BIH", "BA"}, {"BLR", "BY"},
    {"BLZ", "BZ"}, {"BMU", "BM"}, {"BOL", "BO"}, {"BRA", "BR"}, {"BRB", "BB"}, {"BRN", "BN"},
    {"BTN", "BT"}, {"BVT", "BV"}, {"BWA", "BW"}, {"CAF", "CF"}, {"CAN", "CA"}, {"CCK", "CC"},
    {"CHE", "CH"}, {"CHL", "CL"}, {"CHN", "CN"}, {"CIV", "CI"}, {"CMR", "CM"}, {"COD", "CD"},
    {"COG", "CG"}, {"COK", "CK"}, {"COL", "CO"}, {"COM", "KM"}, {"CPV", "CV"}, {"CRI", "CR"},
    {"CUB", "CU"}, {"CXR", "CX"}, {"CYM", "KY"}, {"CYP", "CY"}, {"CZE", "CZ"}, {"DEU", "DE"},
    {"DJI", "DJ"}, {"DMA", "DM"}, {"DNK", "DK"}, {"DOM", "DO"}, {"DZA", "DZ"}, {"ECU", "EC"},
    {"EGY", "EG"}, {"ERI", "ER"}, {"ESH", "EH"}, {"ESP", "ES"}, {"EST", "EE"}, {"ETH", "ET"},
    {"FIN", "FI"}, {"FJI", "FJ"}, {"FLK", "FK"}, {"FRA", "FR"}, {"FRO", "FO"}, {"FSM", "FM"},
    {"GAB", "GA"}, {"GBR", "GB"}, {"GEO", "GE"}, {"GHA", "GH"}, {"GIB", "GI"}, {"GIN", "GN"},
    {"GLP", "GP"}, {"GMB", "GM"}, {"GNB", "GW"}, {"GNQ", "GQ"}, {"GRC", "GR"}, {"GRD", "GD"},
    {"GRL", "GL"}, {"GTM", "GT"}, {"GUF", "GF"}, {"GUM", "GU"}, {"GUY", "GY"}, {"HKG", "HK"},
    {"HMD", "HM"}, {"HND", "HN"}, {"HRV", "HR"}, {"HTI", "HT"}, {"HUN", "HU"}, {"IDN", "ID"},
    {"IND", "IN"}, {"IOT", "IO"}, {"IRL", "IE"}, {"IRN", "IR"}, {"IRQ", "IQ"}, {"ISL", "IS"},
    {"ISR", "IL"}, {"ITA", "IT"}, {"JAM", "JM"}, {"JOR", "JO"}, {"JPN", "JP"}, {"KAZ", "KZ"},
    {"KEN", "KE"}, {"KGZ", "KG"}, {"KHM", "KH"}, {"KIR", "KI"}, {"KNA", "KN"}, {"KOR", "KR"},
    {"KWT", "KW"}, {"LAO", "LA"}, {"LBN", "LB"}, {"LBR", "LR"}, {"LBY", "LY"}, {"LCA", "LC"},
    {"LIE", "LI"}, {"LKA", "LK"}, {"LSO", "LS"}, {"LTU", "LT"}, {"LUX", "LU"}, {"LVA", "LV"},
    {"MAC", "MO"}, {"MAF", "MF"}, {"MAR", "MA"}, {"MCO", "MC"}, {"MDA", "MD"}, {"MDG", "MG"},
    {"MDV", "MV"}, {"MEX", "MX"}, {"MHL", "MH"}, {"MKD", "MK"}, {"MLI", "ML"}, {"MLT", "MT"},
    {"MMR", "MM"}, {"MNE", "ME"}, {"MNG", "MN"}, {"MNP", "MP"}, {"MOZ", "MZ"}, {"MRT", "MR"},
    {"MSR", "MS"}, {"MTQ", "MQ"}, {"MUS", "MU"}, {"MWI", "MW"}, {"MYS", "MY"}, {"MYT", "YT"},
    {"NAM", "NA"}, {"NCL", "NC"}, {"NER", "NE"}, {"NFK", "NF"}, {"NGA", "NG"}, {"NIC", "NI"},
    {"NIU", "NU"}, {"NLD", "NL"}, {"NOR", "NO"}, {"NPL", "NP"}, {"NRU", "NR"}, {"NZL", "NZ"},
    {"OMN", "OM"}, {"PAK", "PK"}, {"PAN", "PA"}, {"PCN", "PN"}, {"PER", "PE"}, {"PHL", "PH"},
    {"PLW", "PW"}, {"PNG", "PG"}, {"POL", "PL"}, {"PRI", "PR"}, {"PRK", "KP"}, {"PRT", "PT"},
    {"PRY", "PY"}, {"PSE", "PS"}, {"PYF", "PF"}, {"QAT", "QA"}, {"REU", "RE"}, {"ROU", "RO"},
    {"RUS", "RU"}, {"RWA", "RW"}, {"SAU", "SA"}, {"SDN", "SD"}, {"SEN", "SN"}, {"SGP", "SG"},
    {"SGS", "GS"}, {"SHN", "SH"}, {"SJM", "SJ"}, {"SLB", "SB"}, {"SLE", "SL"}, {"SLV", "SV"},
    {"SMR", "SM"}, {"SOM", "SO"}, {"SPM", "PM"}, {"SRB", "RS"}, {"STP", "ST"}, {"SUR", "SR"},
    {"SVK", "SK"}, {"SVN", "SI"}, {"SWE", "SE"}, {"SWZ", "SZ"}, {"SXM", "SX"}, {"SYC", "SC"},
    {"SYR", "SY"}, {"TCA", "TC"}, {"TCD", "TD"}, {"TGO", "TG"}, {"THA", "TH"}, {"TJK", "TJ"},
    {"TKL", "TK"}, {"TKM", "TM"}, {"TLS", "TL"}, {"TON", "TO"}, {"TTO", "TT"}, {"TUN", "TN"},
    {"TUR", "TR"}, {"TUV", "TV"}, {"TWN", "TW"}, {"TZA", "TZ"}, {"UGA", "UG"}, {"UKR", "UA"},
    {"UMI", "UM"}, {"URY", "UY"}, {"USA", "US"}, {"UZB", "UZ"}, {"VAT", "VA"}, {"VCT", "VC"},
    {"VEN", "VE"}, {"VGB", "VG"}, {"VIR", "VI"}, {"VNM", "VN"}, {"VUT", "VU"}, {"WLF", "WF"},
    {"WSM", "WS"}, {"YEM", "YE"}, {"ZAF", "ZA"}, {"ZMB", "ZM"}, {"ZWE", "ZW"},};

// The locales offered, as "lang3_CC". A country's main language comes first
// (the first locale of a country names its language), then the rest of the
// host's locale list in its order.
const char kLocaleList[] =
    "amh_ET cat_AD eng_CA eng_GB eng_US eng_ZA spa_ES per_IR fre_FR fre_LU heb_IL hin_IN "
    "ita_IT nep_NP dut_BE dut_NL pol_PL rus_RU swa_KE tur_TR ukr_UA urd_PK chi_CN aar_DJ "
    "aar_ER aar_ET afr_ZA aka_GH arg_ES anp_IN ara_AE ara_BH ara_DZ ara_EG ara_IN ara_IQ "
    "ara_JO ara_KW ara_LB ara_LY ara_MA ara_OM ara_QA ara_SA ara_SD ara_SS ara_SY ara_TN "
    "ara_YE aze_AZ aze_IR asm_IN ast_ES bel_BY bem_ZM ber_DZ ber_MA bul_BG bho_IN bho_NP "
    "bis_VU ben_BD ben_IN tib_CN tib_IN bre_FR bos_BA byn_ER cat_ES cat_FR cat_IT che_RU "
    "chr_US crh_UA cze_CZ csb_PL chv_RU wel_GB dan_DK ger_AT ger_BE ger_CH ger_DE ger_IT "
    "ger_LI ger_LU doi_IN dsb_DE div_MV dzo_BT gre_GR gre_CY eng_AG eng_AU eng_BW eng_DK "
    "eng_HK eng_IE eng_IL eng_IN eng_NG eng_NZ eng_PH eng_SC eng_SG eng_ZM eng_ZW spa_AR "
    "spa_BO spa_CL spa_CO spa_CR spa_CU spa_DO spa_EC spa_GT spa_HN spa_MX spa_NI spa_PA "
    "spa_PE spa_PR spa_PY spa_SV spa_US spa_UY spa_VE est_EE baq_ES baq_FR ful_SN fin_FI "
    "fil_PH fao_FO fre_BE fre_CA fre_CH fur_IT fry_NL fry_DE gle_IE gla_GB gez_ER gez_ET "
    "glg_ES guj_IN glv_GB hau_NG hrv_HR hsb_DE hat_HT hun_HU arm_AM ina_FR ind_ID ibo_NG "
    "ipk_CA ice_IS ita_CH iku_CA jpn_JP geo_GE kab_DZ kaz_KZ kal_GL khm_KH kan_IN kor_KR "
    "kok_IN kas_IN kur_TR cor_GB kir_KG ltz_LU lug_UG lim_BE lim_NL lin_CD lao_LA lit_LT "
    "lav_LV mag_IN mai_IN mai_NP mlg_MG mao_NZ mac_MK mal_IN mon_MN mni_IN mar_IN may_MY "
    "mlt_MT bur_MM nob_NO nds_DE nds_NL niu_NU niu_NZ dut_AW nno_NO nbl_ZA nso_ZA oci_FR "
    "orm_ET orm_KE ori_IN oss_RU pan_IN pan_PK pap_AW pap_CW pus_AF por_BR por_PT raj_IN "
    "rum_RO rus_UA kin_RW san_IN sah_RU sat_IN srd_IT snd_IN sme_NO shn_MM sin_LK sid_ET "
    "slo_SK slv_SI smo_WS som_DJ som_ET som_KE som_SO alb_AL alb_MK srp_ME srp_RS ssw_ZA "
    "sot_ZA swe_FI swe_SE swa_TZ tam_IN tam_LK tel_IN tgk_TJ tha_TH tir_ER tir_ET tig_ER "
    "tuk_TM tgl_PH tsn_ZA ton_TO tpi_PG tur_CY tso_ZA tat_RU uig_CN urd_IN uzb_UZ ven_ZA "
    "vie_VN wln_BE wal_ET wol_SN xho_ZA yid_US yor_NG chi_HK chi_SG chi_TW zul_ZA "
    ;

// Works on a copy, so the caller's text keeps its case. Folding goes byte by byte and leaves the
// length as it was, which is why FindIn can go on using the size of the unfolded code to choose
// the column.
std::string Lower(const std::string& text) {
    std::string out = text;
    // std::tolower accepts only EOF and values an unsigned char can hold. Where plain char is
    // signed, a byte such as 0xC3 would otherwise arrive as a negative number. The outer cast
    // brings the int result back to a char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Scans from the front and returns the position of the first row whose chosen column equals the
// code, or -1. The count comes along because a pointer does not carry the array's length, and it
// must not exceed the number of rows. For the languages, "AB" has two characters, so code2 is
// read: row 0 holds "aa", row 1 holds "ab", and the result is 1.
int FindIn(const CodePair* table, int count, const std::string& code) {
    // Length alone decides the column, so other lengths are turned away first. This matters most
    // for an empty code: it would go to the code2 column and equal the first empty entry there,
    // giving row 2 ("ace") instead of -1.
    if (code.size() != 2 && code.size() != 3) return -1;
    // The wanted code is folded once, ahead of the loop; the table's side is folded row by row, as
    // one table is stored in lower case and the other in upper case.
    std::string wanted = Lower(code);
    for (int i = 0; i < count; ++i) {
        // An empty code2 needs no test of its own, because it cannot equal a text of two
        // characters. In the same way the row "qaa-qtz", seven characters long, is not met by any
        // lookup, yet it takes up a number and can be reached by index.
        const char* candidate = code.size() == 3 ? table[i].code3 : table[i].code2;
        // Lower turns the C string into a std::string, so the comparison is of characters and not
        // of pointers.
        if (Lower(candidate) == wanted) return i;
    }
    // Row numbers start at 0, so -1 cannot be mistaken for one. It must not be passed on as an
    // index.
    return -1;
}

}  // namespace

// Worked out from the array at compile time, so an added row is counted without a second number to
// keep in step. The division needs the array itself; on a pointer such as FindIn's table it would
// give a meaningless result.
int LanguageCount() { return static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]); }
// The index is not checked: it has to lie in 0..LanguageCount()-1, so a result of FindLanguage is
// tested for -1 before it comes here. The reference points into the table itself, and there is
// nothing to free.
const CodePair& LanguageAt(int index) { return kLanguages[index]; }
// Bounds both the scan in FindCountry and the indexes CountryAt accepts, the last of which is one
// less.
int CountryCount() { return static_cast<int>(sizeof kCountries / sizeof kCountries[0]); }
// The same precondition as for LanguageAt, with CountryCount() as the limit. The numbers of the
// two tables are unrelated: 12 is "alb" among the languages and "AUT" here.
const CodePair& CountryAt(int index) { return kCountries[index]; }

// Tries the main table first and the aliases only for a three-letter code that is missing there. A
// hit through an alias gives the number of the main row, so different spellings of one language
// compare equal by number: "alb", "sq" and "sqi" all give 12. The way back is not symmetrical,
// since LanguageAt(12) gives "alb" whichever spelling was asked for.
int FindLanguage(const std::string& code) {
    int found = FindIn(kLanguages, LanguageCount(), code);
    // Leaves with a found row, or with the -1 already in hand when the code is not three letters
    // long, since every alias is. An unknown "xx" therefore ends here.
    if (found >= 0 || code.size() != 3) return found;
    // The alias codes are stored in lower case and compared as they stand, so only the input needs
    // folding.
    std::string wanted = Lower(code);
    for (const auto& alias : kLanguageAliases) {
        // In an alias row the second field holds another three-letter code, so this search goes
        // through the code3 column again: "deu" leads to "ger", and the row of "ger" is the
        // answer. The target has to be a code3 of kLanguages, or the alias would end in -1.
        if (wanted == alias.code3) return FindIn(kLanguages, LanguageCount(), alias.code2);
    }
    return -1;
}

// There is no alias step for countries; just the two codes of each row are known. "and" gives 5
// through code3, "ae" gives 6 through code2.
int FindCountry(const std::string& code) { return FindIn(kCountries, CountryCount(), code); }

// Points at one static string, which the caller splits and must not free. The literal is spread
// over many source lines that the compiler joins with nothing between them, so each line has to
// end in a blank: without it "hin_IN" and "ita_IT" would become "hin_INita_IT". The last line ends
// in a blank too, so a splitter must not take the empty piece after it for a locale.
const char* AvailableLocaleList() { return kLocaleList; }

}}  // namespace Qel::Locales
