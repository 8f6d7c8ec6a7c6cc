/*
 * Keeps the process-wide pair of functions that make and delete the frame. ApplicationRun::Run
 * asks for the factory before OnAppInitializing, so hooks set later give that run no frame.
 */
#include "Qel/App/AppFrame.h"

#include <atomic>

namespace Qel { namespace App {

namespace {
std::atomic<AppFrame::FrameFactory> frameFactory{nullptr};
std::atomic<AppFrame::FrameDeleter> frameDeleter{nullptr};
}  // namespace

void AppFrame::SetFrameHooks(FrameFactory factory, FrameDeleter deleter) {
    frameFactory.store(factory);
    frameDeleter.store(deleter);
}

AppFrame::FrameFactory AppFrame::GetFrameFactory() { return frameFactory.load(); }

AppFrame::FrameDeleter AppFrame::GetFrameDeleter() { return frameDeleter.load(); }

}}  // namespace Qel::App
