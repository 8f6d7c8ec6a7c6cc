#pragma once
// The video viewer: the video's thumbnail (the loading animation while it
// comes, or the failure picture) and a message that the video is watched
// in the browser; in debug mode a touch on the thumbnail offers saving it
// to the gallery or showing it in the platform's image viewer.

#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewVideo : public Qel::Ui::Controls::Form,
                             public PelagoContentDetailViewer,
                             public Qel::Ui::IActionEventListener,
                             public Ambrel::IAmbrelLayout,
                             public Qel::Ui::ITouchEventListener,
                             public Qel::Base::Runtime::ITimerEventListener,
                             public Qel::Ui::Controls::IScrollEventListener {
public:
    static constexpr int kActionSaveSnapshot = 1000;
    static constexpr int kActionShowImage = 1001;

    FormContentViewVideo(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void OnTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override;

    void DrawImage();
    void ShowContextMenu(const Qel::Graphics::Point& position);
    void ShowImageViewer();
    void SaveVideoSnapshotImage();

    // The message in two lines: split after its first full stop, both
    // parts trimmed; false for a text without one.
    static bool SplitMessage(const Qel::Base::String& text, Qel::Base::String& lines);
    // Where the thumbnail goes in the label's area.
    static Qel::Graphics::Rectangle FitThumbnail(int width, int height, const Qel::Graphics::Rectangle& area);

    // 0 waiting, 1 thumbnail, 2 failure.
    int GetShownPicture() const { return shown_; }
    Qel::Ui::Controls::ContextMenu* GetContextMenu() const { return menu_; }
    Qel::Ui::Controls::Label* GetThumbnailLabel() const { return thumbLabel_; }

private:
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Label* thumbLabel_ = nullptr;
    Qel::Ui::Controls::ContextMenu* menu_ = nullptr;
    Qel::Base::String thumbnailPath_;
    Qel::Graphics::Bitmap* thumbnail_ = nullptr;
    bool failed_ = false;
    bool touchPressed_ = false;
    Qel::Base::Runtime::Timer timer_;
    bool timerReady_ = false;
    int shown_ = 0;
    long drawn_ = -1;
};
