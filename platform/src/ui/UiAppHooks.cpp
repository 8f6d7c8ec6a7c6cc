// Gives applications their frame: when the platform library loads, the UI
// layer tells the application shell how to make and delete the frame that
// Application::GetAppFrame()->GetFrame() returns.

#include "Qel/App/AppFrame.h"
#include "Qel/Ui/Controls/Frame.h"

namespace Qel { namespace Ui {
namespace {

Controls::Frame* MakeFrame() {
    auto* frame = new Controls::Frame();
    if (IsFailed(frame->Construct())) {
        delete frame;
        return nullptr;
    }
    return frame;
}

void DeleteFrame(Controls::Frame* frame) { delete frame; }

// The hooks are plain atomics, constant-initialised, so setting them during
// static initialisation is safe.
const bool g_installed = (App::AppFrame::SetFrameHooks(&MakeFrame, &DeleteFrame), true);

}  // namespace
}}  // namespace Qel::Ui
