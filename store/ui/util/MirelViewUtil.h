#pragma once
// The store client's view toolbox: static functions only. Text and number
// rules (MirelViewUtilText.cpp: stores, ages, prices, dates, versions,
// escaping, Base64, stored settings), drawing and measuring
// (MirelViewUtilDrawing.cpp) and questions about the phone and its packages
// (MirelViewUtilDevice.cpp). Functions that need the settings read them
// through CMirelUtil; without them they give the documented neutral answer.
// Main thread (the text rules are safe on any thread).

#include <vector>

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls { class Animation; class ListItemBase; } } }
class CMirelReqXmlUpgradeListEx;

// Which stored field of the last promotion banner to read.
enum EPromotionBannerElement {
    EPROMOTION_BANNER_PRODUCT_ID = 0,
    EPROMOTION_BANNER_IMG_URL = 1,
    EPROMOTION_BANNER_TYPE = 2,
    EPROMOTION_BANNER_TITLE = 3,
};

class MirelViewUtil {
public:
    // ---- stores (the configuration's last country code, case-sensitive) ----
    static bool IsIranStore();
    static bool IsTaiwanStore();
    static bool IsHongKongStore();
    static bool IsBrazilStore();
    static bool IsPolandStore();
    static bool IsUkraineStore();
    static bool IsChineseStore();
    static bool IsTurkishStore();
    static bool IsKoreanStore();

    // ---- ages, texts and numbers ----
    static int GetAgeGroup(int age);
    static int GetAgeGroupbyBirthday();
    // The birthday rule on a given day (eight digits YYYYMMDD); -1 when the
    // text does not give year, month and day.
    static int AgeGroupFromBirthday(const MIString& birthday, int year, int month, int day);
    static int ParseProductDetailRestrictedAgeToInt(const MIString& text);
    static MIString LocalizedString(const MIString& id);
    static MIString LocalizedString(const char* id) { return LocalizedString(MIString(id)); }
    static MIString FormattedPriceStringFromCurrencyAndPriceString(const MIString& currency, const MIString& price);
    static MIString FormattedDateStringFromDateStringInResponse(const MIString& date);
    // The resource text with each of its directives (%s, %ls, %S, %d) taken
    // by the next value as it stands, cut at `maxLength` characters.
    static MIString FillDirectives(const MIString& format, const std::vector<MIString>& values, int maxLength = 255);
    static MIResult GetPrepardCardInfoFromString(const MIString& text, std::vector<MIString>& out);
    static MIResult GetPaymentMethodProviderListFromString(const MIString& text, std::vector<MIString>& out);
    // The first `count` pieces of one provider or balance entry, split at
    // tab, line feed, carriage return, form feed and "@"; missing ones empty.
    static std::vector<MIString> PaymentEntryPieces(const MIString& entry, int count);
    // Every entry of a provider or balance list, as its first `count` pieces.
    static std::vector<std::vector<MIString>> PaymentEntries(const MIString& text, int count);
    static MIResult IndexOfNot(mchar ch, const MIString& text, int& index, int start);
    static MIResult CompareVersionString(const MIString& first, const MIString& second, int& comparison);
    // Replaces "&", '"', "<" and ">" by their entities, "&" first.
    static void EscapeForXmlNode(MIString& text);
    static void EscapeForFileName(MIString& name);
    static MIString ScreenShotUrlFromTemplate(const MIString& firstUrl, int index);
    static MIResult GetFileNameFromPath(const MIString& path, MIString& name);

    // ---- Base64 (new[]-allocated buffers with two zero bytes after the data) ----
    static char* Base64EncodeN(const void* data, int length, int* encodedLength);
    static char* Base64DecodeN(const char* text, int length, int* decodedLength);
    static MIString Base64EncodedString(const MIString& text);
    static MIString Base64DecodedString(const MIString& text);

    // ---- stored settings ----
    static bool GetLastPromotionBannerInfo(int element, MIString& first, MIString& second);
    static bool CheckShowNotiPopup(int notificationType, const MIString& notificationId);

    // ---- drawing and measuring (the plain font of the given pixel size) ----
    static MIResult GetStringSize(const MIString& text, int fontSize, Qel::Graphics::Dimension& size);
    static MIResult GetTextHeight(int width, int fontSize, const MIString& text, int& height);
    // The height a label of that width needs to show all of its text: its
    // lines at the font's line pitch (size and the gap between lines).
    static MIResult GetLabelHeight(int width, int fontSize, const MIString& text, int& height);
    // The largest size from `largest` down to `smallest` at which the text
    // fits one line of `width` pixels (`smallest` when none does).
    static int FittingTextSize(const MIString& text, int width, int largest, int smallest);
    static Qel::Graphics::Bitmap* GetStrikeFontBitmapN(const MIString& text, int fontSize,
                                                       const Qel::Graphics::Color& colour);
    static Qel::Graphics::Bitmap* CreateRatingBitmapN(int rating, bool large);
    static MIResult GetButtonBitmapFromTemplateN(int width, int height, const Qel::Graphics::Bitmap* source,
                                                 Qel::Graphics::Bitmap** bitmap);
    static MIResult GetWaitAnimationN(const Qel::Graphics::Rectangle& bounds, Qel::Ui::Controls::Animation** animation,
                                      int firstBitmapId = 13040);
    // The dark backgrounds of a list row (normal and pressed), under the
    // light texts of the store's rows.
    static void SetDarkRowBackground(Qel::Ui::Controls::ListItemBase& item);

    // ---- the phone and its packages ----
    static bool IsQelLoggedIn();
    static MIResult SetLoggingPermission();
    static bool GetLoggingPermission();
    static bool IsUsingExternalMemory();
    static MIResult GetAvailableExternalStorage(long long& bytes);
    static MIResult GetAvailableInternalStorage(long long& bytes);
    static MIResult GetInstallableWidgetCount(int& count);
    static MIResult GetInstallableAppCount(int& count);
    static MIResult GetUpdateNotificationValue(MIString& value);
    static MIResult SetUpdateNotificationValue(const MIString& value);
    static int PackageTypeOfContentType(int contentType);
    static MIResult CheckAppInstalled(int contentType, const MIString& appId, bool& installed, MIString& version);
    static MIResult GetAppString(const Qel::Base::Collection::IList& packages, MIString& text);
    static MIResult GetPackageStringsAndCounts(MIString& preload, int& preloadCount, MIString& postload,
                                               int& postloadCount);
    // The purchased list's request (purchaseListEx) for rows startNum to
    // endNum, with the phone's IMEI and packages.
    static MIResult MakePurchaseListRequest(int startNum, int endNum, CMirelReqXmlUpgradeListEx& request);
    static bool IsPreloadPostloadedApp(const MIString& appId);
    static MIResult OpenUrlInBrowser(const MIString& url);
    static MIResult PrintAllocatedMemory();
};
