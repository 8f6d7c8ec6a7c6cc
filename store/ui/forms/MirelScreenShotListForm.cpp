#include "forms/MirelScreenShotListForm.h"

#include <algorithm>

#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Canvas.h"

using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

constexpr MirelBitmapId BITMAP_DEFAULT_SCREENSHOT = static_cast<MirelBitmapId>(13004);
constexpr int PAGE = MirelScreenShotListForm::FRAME_HEIGHT;
// A release past this far up goes on to the next screenshot.
constexpr int ADVANCE_DISTANCE = 400;
// Each animation step moves the picture this far, every STEP_MS.
constexpr int STEP = 200;
constexpr long STEP_MS = 10;

}  // namespace

MirelScreenShotListForm::MirelScreenShotListForm()
{
    SetName(MIString("MirelScreenShotListForm"));
    SetViewTitle(MIString());
    formStyle_ = 0;
    pictures_.reserve(10);
    fromFile_.reserve(10);
}

MirelScreenShotListForm::~MirelScreenShotListForm()
{
    if (timerReady_) timer_->Cancel();
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (fromFile_[i]) delete pictures_[i];
}

void MirelScreenShotListForm::ReadParams(MIString& urlTemplate, int& count, bool& stopEarlier)
{
    if (IsFailed(ViewParam().GetParam(100013, urlTemplate))) MIREL_LOG("[ScreenShot] no screenshot URL template");
    if (IsFailed(ViewParam().GetParam(100014, count))) MIREL_LOG("[ScreenShot] no screenshot count");
    int first = 0;
    if (IsFailed(ViewParam().GetParam(100016, first))) MIREL_LOG("[ScreenShot] no first screenshot index");
    if (IsFailed(ViewParam().GetParam(100015, stopEarlier))) stopEarlier = false;
    count = std::max(count, 0);
    current_ = first;
}

void MirelScreenShotListForm::LoadPictures(const MIString& urlTemplate, int count)
{
    for (int n = 0; n < count; ++n) {
        const MIString url = MirelViewUtil::ScreenShotUrlFromTemplate(urlTemplate, n);
        AddImageRequest(url);
        bool fromFile = false;
        Bitmap* picture = LoadBitmapByUrl(url, BITMAP_DEFAULT_SCREENSHOT, fromFile);
        if (picture == nullptr) continue;
        pictures_.push_back(picture);
        fromFile_.push_back(fromFile);
    }
}

MIResult MirelScreenShotListForm::Load()
{
    MIString urlTemplate;
    int count = 0;
    bool stopEarlier = false;
    ReadParams(urlTemplate, count, stopEarlier);
    timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    timerReady_ = !IsFailed(timer_->Construct(*this));
    if (!timerReady_) MIREL_LOG("[ScreenShot] timer not constructed");
    LoadPictures(urlTemplate, count);
    // The pager never goes past the pictures it holds.
    const int available = static_cast<int>(pictures_.size()) - 1;
    last_ = std::min(stopEarlier ? 2 : 3, std::max(available, 0));
    current_ = std::clamp(current_, 0, last_);
    frame_ = std::make_unique<Bitmap>();
    blank_ = std::make_unique<Bitmap>();
    if (IsFailed(frame_->Construct(Dimension(FRAME_WIDTH, FRAME_HEIGHT), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888)) ||
        IsFailed(blank_->Construct(Dimension(FRAME_WIDTH, FRAME_HEIGHT), Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565))) {
        MIREL_LOG("[ScreenShot] frame not made");
        frame_.reset();
    }
    DrawShift(0);
    AddTouchEventListener(*this);
    // Without a footer nothing else takes the back key: it closes the pager.
    SetFormBackEventListener(this);
    MIREL_VIEW_TRY(SendImageRequest());
    return E_SUCCESS;
}

MIResult MirelScreenShotListForm::CreateSoftkey()
{
    if (!HasSoftkey(Qel::Ui::Controls::SOFTKEY_1)) return E_SUCCESS;
    SetSoftkeyText(Qel::Ui::Controls::SOFTKEY_1, MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"));
    SetSoftkeyActionId(Qel::Ui::Controls::SOFTKEY_1, ACTION_BACK);
    AddSoftkeyActionListener(Qel::Ui::Controls::SOFTKEY_1, *this);
    return E_SUCCESS;
}

void MirelScreenShotListForm::DrawShift(int shift)
{
    if (!frame_ || current_ < 0 || current_ >= PictureCount()) return;
    shift = std::clamp(shift, 0, PAGE);
    frame_->Merge(Point(0, 0), *blank_, Rectangle(0, 0, FRAME_WIDTH, FRAME_HEIGHT));
    frame_->Merge(Point(0, 0), *pictures_[current_], Rectangle(0, shift, FRAME_WIDTH, PAGE - shift));
    if (shift > 0 && current_ <= 2 && current_ + 1 < PictureCount())
        frame_->Merge(Point(0, PAGE - shift), *pictures_[current_ + 1], Rectangle(0, 0, FRAME_WIDTH, shift));
    RequestRedraw(true);
}

result MirelScreenShotListForm::OnDraw()
{
    if (!frame_) return E_SUCCESS;
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas) canvas->DrawBitmap(Point(0, 0), *frame_);
    return E_SUCCESS;
}

void MirelScreenShotListForm::OnTouchPressed(const Qel::Ui::Control&, const Point& point,
                                             const Qel::Ui::TouchEventInfo&)
{
    state_ = PRESSED;
    pressed_ = true;
    pressPoint_ = point;
}

void MirelScreenShotListForm::OnTouchMoved(const Qel::Ui::Control&, const Point& point,
                                           const Qel::Ui::TouchEventInfo&)
{
    const Point from = moved_ ? previousMove_ : pressPoint_;
    state_ = MOVING;
    moved_ = true;
    currentMove_ = point;
    delta_ = point.y - from.y;
    previousMove_ = currentMove_;
    offset_ += delta_;
    if (delta_ < 0) {
        if (current_ >= last_) {
            offset_ = 0;
            return;
        }
        if (offset_ <= -PAGE) {
            ++current_;
            offset_ = current_ == last_ ? 0 : offset_ % PAGE;
        }
    } else if (delta_ > 0) {
        if (current_ == 0) {
            if (offset_ >= 0) offset_ = 0;
        } else if (offset_ > 0) {
            --current_;
            offset_ -= PAGE;
        }
    }
    DrawShift(-offset_);
}

void MirelScreenShotListForm::OnTouchReleased(const Qel::Ui::Control&, const Point& point,
                                              const Qel::Ui::TouchEventInfo& info)
{
    state_ = RELEASED;
    releasePoint_ = point;
    if (info.IsFlicked()) {
        state_ = FLICKED;
        if (delta_ < 0 && current_ < last_) Settle(offset_ + PAGE, true);
        else if (delta_ > 0) Settle(-offset_, false);
    } else if (pressed_) {
        if (!moved_) {
            pressed_ = false;
            Close();
            return;
        }
        advance_ = offset_ < -ADVANCE_DISTANCE;
        Settle(advance_ ? offset_ + PAGE : -offset_, advance_);
    }
    pressed_ = false;
    moved_ = false;
    previousMove_ = Point(0, 0);
}

// One animation step over the distance still to go: forwards it ends on the
// next screenshot, backwards on the current one at its top.
void MirelScreenShotListForm::Settle(int remaining, bool forwards)
{
    if (remaining <= STEP - 1) {
        if (forwards) current_ = std::min(current_ + 1, last_);
        offset_ = 0;
        animating_ = false;
        DrawShift(0);
        return;
    }
    DrawShift(forwards ? PAGE + STEP - remaining : remaining - STEP);
    offset_ = STEP - remaining;
    StartTimer();
}

void MirelScreenShotListForm::StartTimer()
{
    animating_ = timerReady_ && !IsFailed(timer_->Start(STEP_MS));
    if (!animating_) MIREL_LOG("[ScreenShot] didn't start Timer");
}

void MirelScreenShotListForm::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    animating_ = false;
    // A new touch takes over from an animation still running.
    if (state_ == RELEASED) Settle(-offset_, advance_);
    else if (state_ == FLICKED) Settle(-offset_, delta_ < 0);
}

MIResult MirelScreenShotListForm::FillImage(CMirelRespImgBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    const int p = FindImageUrlIndex(response->GetImgPath());
    if (p < 0) return E_SUCCESS;
    MIREL_VIEW_REQUIRE(MirelResourceRepository::Instance());
    bool fromFile = false;
    Bitmap* picture = LoadBitmapByUrl(response->GetImgPath(), BITMAP_DEFAULT_SCREENSHOT, fromFile);
    if (!fromFile) return E_SUCCESS;
    if (p >= PictureCount() || fromFile_[p]) {
        delete picture;
        return E_SUCCESS;
    }
    pictures_[p] = picture;  // the shared default it replaces is not ours
    fromFile_[p] = true;
    if (IsFailed(MirelFormBase::FillImage(response))) MIREL_LOG("[ScreenShot] image not registered");
    DrawShift(-offset_);
    return E_SUCCESS;
}

void MirelScreenShotListForm::Close()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    manager->RemoveForm(false);
}
