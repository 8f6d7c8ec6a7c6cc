/*
 * Builds the frame that simple screens share: a form with a title bar, one label and a new layout
 * when the device turns. Initialize constructs the form; OnInitializing then adds the label under
 * a name by which LayoutControls finds it again. A turn reaches the controller, which calls the
 * virtual LayoutControls, so a derived screen's own placing runs.
 */
#include "screens/PlainScreen.h"

#include "Qel/Ui/Controls/Label.h"
#include "app/IMManager.h"
#include "seam/Notification.h"

using Qel::Base::String;

PlainController* PlainController::Get()
{
    static PlainController controller;   // controllers live for the process
    return &controller;
}

void PlainController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    if (auto* screen = dynamic_cast<PlainScreen*>(view)) {
        screen->LayoutControls();
        screen->RequestRedraw();
    }
}

PlainScreen::PlainScreen(const char* name, const char* titleId) : name_(name), titleId_(titleId) {}

namespace {
// Exactly 480 wide counts as portrait, any other width as landscape.
bool Portrait(const Qel::Ui::Controls::Form& form) { return form.GetClientAreaBounds().width == 480; }
}  // namespace

// The title's bottom edge: 40 + 80 = 120 in portrait, 0 + 56 = 56 otherwise. Change it together
// with LayoutControls.
int PlainScreen::ContentTop() const { return Portrait(*this) ? 120 : 56; }

void PlainScreen::LayoutControls()
{
    int w = GetClientAreaBounds().width;
    // The screens' margin, 12 pixels on each side.
    if (auto* title = GetControl(Qel::Base::String("IDC_SCREEN_TITLE"), false))
        title->SetBounds(Portrait(*this) ? Qel::Graphics::Rectangle(kMargin, 40, w - 2 * kMargin, 80)
                                         : Qel::Graphics::Rectangle(kMargin, 0, w - 2 * kMargin, 56));
}

bool PlainScreen::Initialize()
{
    if (IsFailed(Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_TITLE)))
        return false;
    SetName(String(name_));
    return true;
}

result PlainScreen::OnInitializing()
{
    // The title bar takes the build's title, the label below it the screen's own.
    SetTitleText(IMManager::GetStringFromResource(String(ImBuild().titleId)));
    auto* label = new Qel::Ui::Controls::Label();
    label->Construct(Qel::Graphics::Rectangle(kMargin, 40, 480 - 2 * kMargin, 80),
                     IMManager::GetStringFromResource(String(titleId_)));
    label->SetName(String("IDC_SCREEN_TITLE"));
    AddControl(label);
    AddOrientationListener();
    // Named with its class to bypass overrides: a derived screen creates its controls after this
    // method returns, then runs its own layout.
    PlainScreen::LayoutControls();
    return E_SUCCESS;
}

void PlainScreen::onModelUpdate(IMModel*, void* data)
{
    // On the notifying thread: no control work here, only the hand-off.
    PostModelUpdate(data);
}

void PlainScreen::onModelUpdate(void* data)
{
    // The notification belongs to this screen now.
    DeleteNotification(static_cast<Notification*>(data));
}

bool PlainScreen::updateScreen()
{
    CleanActivePopups();
    return true;
}
