#pragma once
// The application's frame holder, returned by Application::GetAppFrame().
// The UI layer installs a factory at load time (SetFrameHooks); Execute
// then creates the frame before OnAppInitializing and deletes it after
// OnAppTerminating. Without hooks, or in a service, the frame stays null
// unless a test sets one. Main thread only.

namespace Qel { namespace Ui { namespace Controls { class Frame; } } }

namespace Qel { namespace App {

class AppFrame {
public:
    using FrameFactory = Ui::Controls::Frame* (*)();
    using FrameDeleter = void (*)(Ui::Controls::Frame*);

    AppFrame() = default;
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;

    Ui::Controls::Frame* GetFrame() const { return frame_; }
    // Borrowed: whoever sets a frame deletes it.
    void SetFrame(Ui::Controls::Frame* frame) { frame_ = frame; }

    static void SetFrameHooks(FrameFactory factory, FrameDeleter deleter);
    static FrameFactory GetFrameFactory();
    static FrameDeleter GetFrameDeleter();

private:
    Ui::Controls::Frame* frame_ = nullptr;
};

}}  // namespace Qel::App
