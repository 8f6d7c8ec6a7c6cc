#pragma once
// The screens' helpers of the content-sharing application: string and
// bitmap resources, a cache of resource bitmaps, text shortening, the
// standard header and footer of every form with their tab badges and back
// key, and a modal message box.

#include <map>
#include <memory>
#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IFormBackEventListener.h"

namespace Qel { namespace Graphics { class Font; } }
namespace Qel { namespace Ui { class IActionEventListener; } }

namespace Nimbo {

namespace Util {

using Qel::Base::String;

Qel::Graphics::Bitmap* LoadBitmapN(const String& name);
result GetStringRes(const String& id, String& text);
String GetStringRes(const String& id);
// Shortens `text` in place to fit `maxWidth` pixels with "..." appended;
// `ellipsisWidth` 0 measures "...". Without room for any character the
// text becomes "...".
void EllipsisedString(const Qel::Graphics::Font* font, int maxWidth, String& text, int ellipsisWidth);

// Resource bitmaps, loaded once and kept; the cache owns them.
class CSmartImageResource {
public:
    static CSmartImageResource* GetInstance();
    // Null when the resource does not exist (nothing is cached then).
    Qel::Graphics::Bitmap* GetResource(const String& name);
    Qel::Graphics::Bitmap* GetResourceN(const String& name) { return LoadBitmapN(name); }
    Qel::Graphics::Bitmap* CreateBitmapN(const String& name) { return LoadBitmapN(name); }
    // A new bitmap of the rectangle's size (its position ignored) with the
    // resource stretched over it as a nine-patch; blank without the resource.
    Qel::Graphics::Bitmap* GetNinePatchedBitmapN(const String& name, const Qel::Graphics::Rectangle& bounds);
    Qel::Graphics::Bitmap* GetNinePatchedBitmapN(const String& name, const Qel::Graphics::Dimension& size);
    int GetCachedCount() const { return static_cast<int>(cache_.size()); }

private:
    CSmartImageResource() = default;
    std::map<std::u16string, std::unique_ptr<Qel::Graphics::Bitmap>> cache_;
};

}  // namespace Util

class FormHelper {
public:
    enum AmbrelHeaderType { HEADER_NONE = 1, HEADER_CONTENT = 2, HEADER_FRIENDS = 3, HEADER_DELETE = 4,
                            HEADER_FIND_FRIENDS = 5, HEADER_SELECT_FRIENDS = 6 };
    enum FooterTabIndex { TAB_NONE = -1, TAB_MY_CONTENT = 0, TAB_FRIENDS = 1, TAB_SETTINGS = 2 };

    // Goes back to the main form's previous form.
    class ControlBackPage : public Qel::Ui::Controls::IFormBackEventListener {
    public:
        void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    };

    static result SetFormHeader(Qel::Ui::Controls::Form* form, Qel::Ui::IActionEventListener* listener,
                                AmbrelHeaderType type);
    static result UpdateHeaderTitle(Qel::Ui::Controls::Form* form, const Qel::Base::String& title,
                                    const Qel::Base::String& description);
    static result SetFormFooter(Qel::Ui::Controls::Form* form, Qel::Ui::IActionEventListener* listener,
                                unsigned long footerKind, FooterTabIndex selectedTab);
    // Rebuilds the header button at that position with the action and icon.
    static result SetHeaderIconButton(Qel::Ui::Controls::Form* form, Qel::Ui::Controls::ButtonPosition position,
                                      int actionId, const Qel::Base::String& icon);
    static result UpdateFooterItemNumberedBadge(Qel::Ui::Controls::Form* form, FooterTabIndex tab, int number);
    static int GetStoredBadge(FooterTabIndex tab);
};

namespace Helper {
class CMessageBoxHelper {
public:
    static result OpenMsgBox(const Qel::Base::String& title, const Qel::Base::String& text, int style,
                             unsigned long timeout);
    static result OpenMsgBox(const Qel::Base::String& text, unsigned long timeout);
};
}  // namespace Helper

}  // namespace Nimbo
