// Store rules, text and number formatting of MirelViewUtil.

#include "util/MirelViewUtil.h"

#include <cmath>
#include <memory>
#include <string>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewLog.h"

#include "Qel/App/AppResource.h"
#include "Qel/App/Application.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Locales/DateTimeFormatter.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Locales/NumberFormatter.h"
#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemTime.h"

using Qel::Base::String;

namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

bool IsStore(const char* code)
{
    CMirelConfiguration* config = Config();
    return config != nullptr && config->GetLastCountryCode() == String(code);
}

bool IsOneOf(mchar ch, const char16_t* set)
{
    for (const char16_t* p = set; *p; ++p)
        if (*p == ch) return true;
    return false;
}

// Splits at every character of `separators`; empty pieces are dropped.
std::vector<String> Split(const String& text, const char16_t* separators)
{
    std::vector<String> parts;
    String current;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (IsOneOf(ch, separators)) {
            if (!current.IsEmpty()) parts.push_back(current);
            current.Clear();
        } else {
            current.Append(ch);
        }
    }
    if (!current.IsEmpty()) parts.push_back(current);
    return parts;
}

const char16_t* const LIST_SEPARATORS = u"\t\n\r\f;";

// Whole-number text of a value truncated toward zero.
String TruncatedText(double value)
{
    return String::FromUtf8(std::to_string(static_cast<long long>(std::trunc(value))));
}

}  // namespace

bool MirelViewUtil::IsIranStore() { return IsStore("IRN"); }
bool MirelViewUtil::IsTaiwanStore() { return IsStore("TWN"); }
bool MirelViewUtil::IsHongKongStore() { return IsStore("HKG"); }
bool MirelViewUtil::IsBrazilStore() { return IsStore("BRA"); }
bool MirelViewUtil::IsPolandStore() { return IsStore("POL"); }
bool MirelViewUtil::IsUkraineStore() { return IsStore("UKR"); }
bool MirelViewUtil::IsChineseStore() { return IsStore("CHN"); }
bool MirelViewUtil::IsTurkishStore() { return IsStore("TUR"); }
bool MirelViewUtil::IsKoreanStore() { return IsStore("KOR"); }

int MirelViewUtil::GetAgeGroup(int age)
{
    if (age < 0) return -1;
    return age >= 90 ? 9 : age / 10;
}

int MirelViewUtil::AgeGroupFromBirthday(const MIString& birthday, int year, int month, int day)
{
    if (birthday.GetLength() < 8) return -1;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    String part;
    if (IsFailed(birthday.SubString(0, 4, part)) || IsFailed(Qel::Base::Integer::Parse(part, birthYear))) return -1;
    if (IsFailed(birthday.SubString(4, 2, part)) || IsFailed(Qel::Base::Integer::Parse(part, birthMonth))) return -1;
    if (IsFailed(birthday.SubString(6, 2, part)) || IsFailed(Qel::Base::Integer::Parse(part, birthDay))) return -1;
    int age = year - birthYear;
    int currentMonth = month;
    if (day < birthDay) --currentMonth;
    if (currentMonth < birthMonth) --age;
    return GetAgeGroup(age);
}

int MirelViewUtil::GetAgeGroupbyBirthday()
{
    String birthday;
    Qel::Security::Identity::IdentityInfo::GetValue(2, birthday);
    if (birthday.IsEmpty()) return -1;
    Qel::Base::DateTime now;
    result r = Qel::System::SystemTime::GetCurrentTime(now);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return static_cast<int>(r);
    }
    return AgeGroupFromBirthday(birthday, now.GetYear(), now.GetMonth(), now.GetDay());
}

int MirelViewUtil::ParseProductDetailRestrictedAgeToInt(const MIString& text)
{
    std::vector<String> tokens = Split(text, u"+");
    if (tokens.empty()) return 0;
    int value = 0;
    if (IsFailed(Qel::Base::Integer::Parse(tokens[0], value))) return -1;
    return value;
}

MIString MirelViewUtil::LocalizedString(const MIString& id)
{
    String text;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppResource* resource = app ? app->GetAppResource() : nullptr;
    if (resource != nullptr) resource->GetString(id, text);
    if (text.IsEmpty()) text = String(" ");
    CMirelConfiguration* config = Config();
    if (config != nullptr && config->GetUsingR2LLanguage()) {
        String embedded;
        embedded.Append(static_cast<mchar>(0x202B));
        embedded.Append(text);
        return embedded;
    }
    return text;
}

MIString MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(const MIString& currency, const MIString& price)
{
    double value = 0.0;
    if (IsFailed(Qel::Base::Double::Parse(price, value)) || !std::isfinite(value)) value = 0.0;
    if (value == 0.0) return LocalizedString("IDS_DELMA_BUTTON_FREE_M_NO_PAY");
    CMirelConfiguration* config = Config();
    if (config == nullptr) return String();

    String number;
    if (!config->GetCurrencyUnitDivision()) {
        number = config->GetCurrencyUnitHasPenny() ? price : TruncatedText(value);
    } else {
        String language, country;
        Qel::System::SettingInfo::GetValue(String("Language"), language);
        Qel::System::SettingInfo::GetValue(String("Country"), country);
        Qel::Locales::Locale locale(Qel::Locales::Locale::StringToLanguageCode(language),
                                    Qel::Locales::Locale::StringToCountryCode(country));
        std::unique_ptr<Qel::Locales::NumberFormatter> formatter(
            Qel::Locales::NumberFormatter::CreateNumberFormatterN(locale));
        // Without a formatter for the phone's locale the digits stay ungrouped.
        if (formatter == nullptr || IsFailed(formatter->Format(static_cast<long long>(std::trunc(value)), number)))
            number = TruncatedText(value);
        if (config->GetCurrencyUnitHasPenny()) {
            // The fraction is what follows the last '.'; a price without
            // one has no fraction and shows ".00".
            int dot = -1;
            String fraction("00");
            if (!IsFailed(price.LastIndexOf(u'.', price.GetLength() - 1, dot)) && dot >= 0) {
                String tail;
                price.SubString(dot + 1, tail);
                fraction = tail;
            }
            if (!fraction.IsEmpty()) {
                number.Append(u'.');
                number.Append(fraction);
            }
        }
    }
    return config->GetCurrencyUnitPreceding() ? currency + number : number + currency;
}

MIString MirelViewUtil::FormattedDateStringFromDateStringInResponse(const MIString& date)
{
    std::vector<String> parts = Split(date, LIST_SEPARATORS);
    int year = 0, month = 0, day = 0;
    if (parts.size() < 3 || IsFailed(Qel::Base::Integer::Parse(parts[0], year)) ||
        IsFailed(Qel::Base::Integer::Parse(parts[1], month)) || IsFailed(Qel::Base::Integer::Parse(parts[2], day)))
        return String();   // not a date: nothing is shown
    Qel::Base::DateTime when;
    if (IsFailed(when.SetValue(year, month, day))) return String();
    std::unique_ptr<Qel::Locales::DateTimeFormatter> formatter(
        Qel::Locales::DateTimeFormatter::CreateDateFormatterN(Qel::Locales::DATE_TIME_STYLE_LONG));
    if (!formatter) {
        Qel::Locales::Locale english(Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA);
        formatter.reset(Qel::Locales::DateTimeFormatter::CreateDateFormatterN(english, Qel::Locales::DATE_TIME_STYLE_LONG));
    }
    String text;
    if (formatter) formatter->Format(when, text);
    return text;
}

MIResult MirelViewUtil::GetPrepardCardInfoFromString(const MIString& text, std::vector<MIString>& out)
{
    for (const String& part : Split(text, LIST_SEPARATORS)) out.push_back(part);
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetPaymentMethodProviderListFromString(const MIString& text, std::vector<MIString>& out)
{
    return GetPrepardCardInfoFromString(text, out);
}

std::vector<MIString> MirelViewUtil::PaymentEntryPieces(const MIString& entry, int count)
{
    std::vector<MIString> pieces(count > 0 ? count : 0);
    Qel::Base::Utility::StringTokenizer tokens(entry, String(u"\t\n\r\f@"));
    for (MIString& piece : pieces)
        if (IsFailed(tokens.GetNextToken(piece))) break;
    return pieces;
}

std::vector<std::vector<MIString>> MirelViewUtil::PaymentEntries(const MIString& text, int count)
{
    std::vector<MIString> entries;
    GetPaymentMethodProviderListFromString(text, entries);
    std::vector<std::vector<MIString>> out;
    for (const MIString& entry : entries) out.push_back(PaymentEntryPieces(entry, count));
    return out;
}

MIResult MirelViewUtil::IndexOfNot(mchar ch, const MIString& text, int& index, int start)
{
    if (start < 0) {
        MIREL_VIEW_FAILED(E_OUT_OF_RANGE);
        return E_OUT_OF_RANGE;
    }
    for (int i = start; i < text.GetLength(); ++i) {
        if (text[i] != ch) {
            index = i;
            return E_SUCCESS;
        }
    }
    return E_SUCCESS;
}

MIResult MirelViewUtil::CompareVersionString(const MIString& first, const MIString& second, int& comparison)
{
    if (first.IsEmpty() || second.IsEmpty()) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    std::vector<int> parts[2];
    const String* texts[2] = {&first, &second};
    for (int s = 0; s < 2; ++s) {
        for (const String& piece : Split(*texts[s], u".")) {
            int value = 0;
            result r = Qel::Base::Integer::Parse(piece, value);
            MIREL_VIEW_TRY(r);
            parts[s].push_back(value);
        }
    }
    // A text of dots only has no parts; it counts as older than any version
    // with parts, and two such texts are equal.
    std::size_t common = std::min(parts[0].size(), parts[1].size());
    for (std::size_t i = 0; i < common; ++i) {
        if (parts[0][i] != parts[1][i]) {
            comparison = parts[0][i] > parts[1][i] ? 1 : -1;
            return E_SUCCESS;
        }
    }
    comparison = parts[0].size() > parts[1].size() ? 1 : parts[0].size() < parts[1].size() ? -1 : 0;
    return E_SUCCESS;
}

void MirelViewUtil::EscapeForXmlNode(String& text)
{
    text.Replace(String("&"), String("&amp;"));
    text.Replace(String("\""), String("&quot;"));
    text.Replace(String("<"), String("&lt;"));
    text.Replace(String(">"), String("&gt;"));
}

void MirelViewUtil::EscapeForFileName(MIString& name)
{
    for (int i = 0; i < name.GetLength(); ++i)
        if (IsOneOf(name[i], u"\\/:*?\"<|")) name.SetCharAt(u'_', i);
}

MIString MirelViewUtil::ScreenShotUrlFromTemplate(const MIString& firstUrl, int index)
{
    String url = firstUrl;
    String shot;
    shot.Format(16, L"_SHOT%d_", index + 1);
    url.Replace(String("_SHOT1_"), shot);
    return url;
}

MIResult MirelViewUtil::GetFileNameFromPath(const MIString& path, MIString& name)
{
    if (path.IsEmpty()) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return E_FAILURE;
    }
    int slash = -1;
    result r = path.LastIndexOf(u'/', path.GetLength() - 1, slash);
    if (IsFailed(r) || slash < 0) {
        if (!IsFailed(r)) r = E_OBJ_NOT_FOUND;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    String tail;
    path.SubString(slash + 1, tail);
    name = tail;
    return E_SUCCESS;
}

// ---- Base64 ----

namespace {
const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DecodeValue(unsigned char c)
{
    if (c > 'z') return -1;
    const char* at = std::char_traits<char>::find(ALPHABET, 64, static_cast<char>(c));
    return at ? static_cast<int>(at - ALPHABET) : -1;
}
}  // namespace

char* MirelViewUtil::Base64EncodeN(const void* data, int length, int* encodedLength)
{
    if (data == nullptr || length < 1) return nullptr;
    const auto* in = static_cast<const unsigned char*>(data);
    int groups = (length + 2) / 3;
    int size = groups * 4;
    char* out = new char[static_cast<std::size_t>(size) + 2]();
    for (int g = 0; g < groups; ++g) {
        int i = g * 3;
        int n = std::min(3, length - i);
        unsigned v = static_cast<unsigned>(in[i]) << 16;
        if (n > 1) v |= static_cast<unsigned>(in[i + 1]) << 8;
        if (n > 2) v |= in[i + 2];
        char* o = out + g * 4;
        o[0] = ALPHABET[(v >> 18) & 63];
        o[1] = ALPHABET[(v >> 12) & 63];
        o[2] = n > 1 ? ALPHABET[(v >> 6) & 63] : '=';
        o[3] = n > 2 ? ALPHABET[v & 63] : '=';
    }
    if (encodedLength) *encodedLength = size;
    return out;
}

char* MirelViewUtil::Base64DecodeN(const char* text, int length, int* decodedLength)
{
    if (text == nullptr || length < 1) return nullptr;
    int capacity = (length + 3) / 4 * 3;
    char* out = new char[static_cast<std::size_t>(capacity) + 2]();
    int written = 0;
    for (int start = 0; start < length; start += 4) {
        int values[4];
        int valid = 0;
        for (; valid < 4 && start + valid < length; ++valid) {
            int v = DecodeValue(static_cast<unsigned char>(text[start + valid]));
            if (v < 0) break;
            values[valid] = v;
        }
        if (valid < 2) continue;
        unsigned bits = 0;
        for (int k = 0; k < valid; ++k) bits |= static_cast<unsigned>(values[k]) << (18 - 6 * k);
        for (int k = 0; k < valid - 1; ++k) out[written++] = static_cast<char>((bits >> (16 - 8 * k)) & 0xFF);
    }
    if (decodedLength) *decodedLength = capacity;
    return out;
}

MIString MirelViewUtil::Base64EncodedString(const MIString& text)
{
    if (text.IsEmpty()) return String();
    std::string bytes;
    for (int i = 0; i < text.GetLength(); ++i) {
        bytes.push_back(static_cast<char>(text[i] & 0xFF));
        bytes.push_back(static_cast<char>((text[i] >> 8) & 0xFF));
    }
    int size = 0;
    std::unique_ptr<char[]> encoded(Base64EncodeN(bytes.data(), static_cast<int>(bytes.size()), &size));
    return encoded ? String::FromUtf8(std::string(encoded.get(), static_cast<std::size_t>(size))) : String();
}

MIString MirelViewUtil::Base64DecodedString(const MIString& text)
{
    if (text.IsEmpty()) return String();
    std::string ascii;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] > 0x7F) return String();
        ascii.push_back(static_cast<char>(text[i]));
    }
    int capacity = 0;
    std::unique_ptr<char[]> decoded(Base64DecodeN(ascii.data(), static_cast<int>(ascii.size()), &capacity));
    if (!decoded) return String();
    String result;
    // The buffer ends in two zero bytes, so a pair read never runs past it.
    for (int i = 0; i + 1 < capacity + 2; i += 2) {
        mchar ch = static_cast<mchar>(static_cast<unsigned char>(decoded[i]) |
                                      (static_cast<unsigned char>(decoded[i + 1]) << 8));
        if (ch == 0) break;
        result.Append(ch);
    }
    return result;
}

// ---- stored settings ----

bool MirelViewUtil::GetLastPromotionBannerInfo(int element, MIString& first, MIString& second)
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    String field;
    switch (element) {
    case EPROMOTION_BANNER_PRODUCT_ID: field = config->GetLastBannerProductId(); break;
    case EPROMOTION_BANNER_IMG_URL: field = config->GetLastBannerImgUrl(); break;
    case EPROMOTION_BANNER_TYPE: field = config->GetLastBannerType(); break;
    default: field = config->GetLastBannerTitle(); break;
    }
    if (field.IsEmpty()) return false;
    std::vector<String> tokens = Split(field, u";");
    if (!tokens.empty()) first = tokens[0];
    if (tokens.size() > 1) second = tokens[1];
    return true;
}

bool MirelViewUtil::CheckShowNotiPopup(int notificationType, const MIString& notificationId)
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) return false;
    String set = config->GetNotificationPopupShowSet();
    set.Trim();
    if (set.IsEmpty()) return true;
    std::vector<String> tokens = Split(set, u";|");
    std::size_t flagIndex;
    if (notificationType == 3) flagIndex = 0;
    else if (notificationType == 4) flagIndex = 2;
    else return true;
    if (tokens.size() < flagIndex + 2) return true;
    int flag = 0;
    if (IsFailed(Qel::Base::Integer::Parse(tokens[flagIndex], flag))) return true;
    return !(flag != 0 && tokens[flagIndex + 1].Equals(notificationId, false));
}
