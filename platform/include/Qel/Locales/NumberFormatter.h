#pragma once
// Formats numbers with a locale's digit grouping and decimal mark, plain or
// as an amount of the country's currency. One thread per object.

#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/Locale.h"

namespace Qel { namespace Locales {

class NumberFormatter : public Base::Object {
public:
    ~NumberFormatter() override = default;

    // Null with E_INVALID_ARG for an invalid locale.
    static NumberFormatter* CreateNumberFormatterN(const Locale& locale);
    static NumberFormatter* CreateCurrencyFormatterN(const Locale& locale);

    result Format(long long number, Base::String& text) const;
    result Format(long number, Base::String& text) const { return Format(static_cast<long long>(number), text); }
    result Format(int number, Base::String& text) const { return Format(static_cast<long long>(number), text); }
    // Up to the formatter's fraction digits (3 plain, 2 for currency), rounded.
    result Format(double number, Base::String& text) const;
    void SetGroupingUsed(bool used) { grouping_ = used; }
    void SetMaximumFractionDigits(int digits) { fractionDigits_ = digits < 0 ? 0 : (digits > 15 ? 15 : digits); }

private:
    NumberFormatter(const Locale& locale, bool currency);
    Base::String Decorate(const std::string& digits, bool negative) const;

    Locale locale_;
    bool currency_;
    bool grouping_ = true;
    int fractionDigits_;
};

}}  // namespace Qel::Locales
