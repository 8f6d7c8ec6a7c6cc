// Locale-aware number and currency texts.

#include "Qel/Locales/NumberFormatter.h"

#include <cmath>
#include <cstdio>

namespace Qel { namespace Locales {

namespace {

// Builds the text of a number or an amount for a locale. Both Format methods reduce the number to
// a sign and the digits of its magnitude, group the whole part and pass the result to Decorate,
// which adds sign and currency. Separators follow the language and the symbol follows the country,
// so German in the USA gives "$1.234,50" when grouping is on.
struct Marks {
    const char* grouping;
    const char* decimal;
};

// Languages that group with "." and mark decimals with ","; with a narrow
// no-break space and ","; everyone else uses "," and ".".
Marks MarksOf(const Locale& locale) {
    static const LanguageCode dotGrouping[] = {LANGUAGE_GER, LANGUAGE_SPA, LANGUAGE_ITA, LANGUAGE_POR, LANGUAGE_DUT,
                                               LANGUAGE_IND, LANGUAGE_TUR, LANGUAGE_DAN, LANGUAGE_GRE, LANGUAGE_RUM};
    static const LanguageCode spaceGrouping[] = {LANGUAGE_FRE, LANGUAGE_RUS, LANGUAGE_POL, LANGUAGE_CZE, LANGUAGE_SWE,
                                                 LANGUAGE_FIN, LANGUAGE_NOR, LANGUAGE_NOB, LANGUAGE_UKR, LANGUAGE_SLO};
    for (LanguageCode code : dotGrouping) {
        if (locale.GetLanguageCode() == code) return {".", ","};
    }
    for (LanguageCode code : spaceGrouping) {
        if (locale.GetLanguageCode() == code) return {"\u00A0", ","};
    }
    return {",", "."};
}

// A symbol that follows the number carries its own leading blank, so Decorate adds none.
struct Currency {
    CountryCode country;
    const char* symbol;
    bool before;
};

const Currency kCurrencies[] = {
    {COUNTRY_USA, "$", true},  {COUNTRY_KOR, "\u20A9", true}, {COUNTRY_GBR, "\u00A3", true},
    {COUNTRY_JPN, "\u00A5", true}, {COUNTRY_CHN, "\u00A5", true}, {COUNTRY_DEU, " \u20AC", false},
    {COUNTRY_FRA, " \u20AC", false}, {COUNTRY_ITA, " \u20AC", false}, {COUNTRY_ESP, " \u20AC", false},
    {COUNTRY_CAN, "$", true},  {COUNTRY_AUS, "$", true},
};

// Works from the last digit to the first and places a separator only when another digit is still
// to come, so "123456" gets none in front: "456", ",456", "3,456", "123,456". The separator goes
// in as a whole, which keeps the bytes of a multi-byte one in order.
std::string Group(const std::string& digits, const char* separator) {
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(0, separator);
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

}  // namespace

NumberFormatter::NumberFormatter(const Locale& locale, bool currency)
    : locale_(locale), currency_(currency), fractionDigits_(currency ? 2 : 3) {}

// On success the caller owns the new object; on failure the reason is in the last result.
NumberFormatter* NumberFormatter::CreateNumberFormatterN(const Locale& locale) {
    if (locale.GetLanguageCode() == LANGUAGE_INVALID) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new NumberFormatter(locale, false);
}

// Needs a valid country as well, because Decorate looks the currency up by it.
NumberFormatter* NumberFormatter::CreateCurrencyFormatterN(const Locale& locale) {
    if (locale.GetLanguageCode() == LANGUAGE_INVALID || locale.GetCountryCode() == COUNTRY_INVALID) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new NumberFormatter(locale, true);
}

// The sign stays outermost on both kinds of amount: "-$5.00" and "-5,00 €".
Base::String NumberFormatter::Decorate(const std::string& number, bool negative) const {
    std::string text = (negative ? "-" : "");
    if (!currency_) return Base::String((text + number).c_str());
    for (const auto& currency : kCurrencies) {
        if (currency.country == locale_.GetCountryCode()) {
            text = currency.before ? text + currency.symbol + number : text + number + currency.symbol;
            return Base::String(text.c_str());
        }
    }
    text += Locale::CountryCodeToString(locale_.GetCountryCode()).ToUtf8() + " " + number;
    return Base::String(text.c_str());
}

result NumberFormatter::Format(long long number, Base::String& text) const {
    bool negative = number < 0;
    // Negated as unsigned, because the magnitude of the lowest long long, 9223372036854775808,
    // does not fit the signed type.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(number) : number;
    std::string digits = std::to_string(magnitude);
    text = Decorate(grouping_ ? Group(digits, MarksOf(locale_).grouping) : digits, negative);
    return E_SUCCESS;
}

result NumberFormatter::Format(double number, Base::String& text) const {
    if (!std::isfinite(number)) return E_INVALID_ARG;
    bool negative = std::signbit(number) && number != 0.0;
    // The largest double has 309 digits before the point, so two or three decimals still fit.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", fractionDigits_, std::fabs(number));
    std::string fixed = buffer;
    // Split after rounding, so a carry is already in the whole part: 999.9996 becomes "1000.000"
    // and then "1,000".
    std::size_t point = fixed.find('.');
    std::string whole = fixed.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    // Amounts keep their zeros; a plain 1234.500 becomes 1234.5, and 2.000 loses its decimal mark
    // too.
    if (!currency_) {
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    }
    Marks marks = MarksOf(locale_);
    std::string result = grouping_ ? Group(whole, marks.grouping) : whole;
    if (!fraction.empty()) result += std::string(marks.decimal) + fraction;
    text = Decorate(result, negative);
    return E_SUCCESS;
}

}}  // namespace Qel::Locales
