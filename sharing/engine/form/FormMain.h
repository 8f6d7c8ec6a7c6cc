#pragma once
// The application's first form and switchboard: it switches the shown form
// by id, shows message boxes and hands user events to the form shown. The
// screens install a form factory; with it SwitchForm creates the form of an
// id, makes it current and drops the form shown before, and message boxes
// are shown modally. Without one (the engine's own tests) the calls are
// only recorded, so that the engine runs and can be checked alone. Both
// ways record the calls.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Form.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Graphics { class Bitmap; class Font; } }
namespace Qel { namespace Ui { namespace Controls { class MessageBox; } } }

class FormMain : public Qel::Ui::Controls::Form {
public:
    // Form ids the engine switches to.
    static constexpr int kFormNone = -1;
    static constexpr int kFormContentBox = 2;
    static constexpr int kFormMyaccount = 16;

    struct SwitchCall { int formId; std::string text; int a3; int previousId; };
    struct MsgBoxCall { std::string title; std::string text; int style; int timeoutMs; };
    struct FormEvent { int formId; long id; std::vector<std::string> args; };

    // Creates the form of an id (null for an id without a form); `text`
    // may be null, `previous` is the id shown before the switch.
    using FormFactory = Qel::Ui::Controls::Form* (*)(int formId, const Qel::Base::String* text, int a3, int previous);
    static void SetFormFactory(FormFactory factory);
    static FormFactory GetFormFactory();

    explicit FormMain(bool showSplash);
    ~FormMain() override;

    // Builds the form; the application adds it to its frame.
    result Initialize();
    bool ShowsSplash() const { return showSplash_; }

    // Makes the form of `formId` current; the form shown before is dropped
    // and its id becomes the previous form id.
    result SwitchForm(int formId, const Qel::Base::String* text, int a3, int previousId);
    int GetCurrentFormId() const { return currentFormId_; }
    int GetPreviousFormId() const { return previousFormId_; }
    void SetPreviousFormId(int formId) { previousFormId_ = formId; }
    // The form shown: this form until the first switch.
    Qel::Ui::Controls::Form* GetActiveForm() { return activeForm_ ? activeForm_ : this; }
    // The first drawn row a list form left at, by form id (-1 for none).
    int GetSavedListPosition(int formId) const;
    void SetSavedListPosition(int formId, int position);
    const Qel::Graphics::Color& GetListBackgroundColor() const { return listBackground_; }
    result OnTerminating() override;

    // Message boxes by resource id and with ready texts; the answer is the
    // one set with SetMsgBoxAnswer (1 = the first button).
    int MsgBox(const Qel::Base::String& titleId, const Qel::Base::String& textId, int style, int timeoutMs = 0);
    int MsgBoxDirectStr(const Qel::Base::String& title, const Qel::Base::String& text, int style, int timeoutMs = 0);
    void SetMsgBoxAnswer(int answer) { msgBoxAnswer_ = answer; }

    // The user event reaches the form shown (a copy of the list's strings,
    // which the form deletes); nothing when none is shown. The caller keeps
    // the list.
    void SendUserEventToActiveForm(long id, const Qel::Base::Collection::IList* args);
    // Opens the viewer of a content (id, type letter).
    void ShowContentDetailView(const Qel::Base::String& contentId, const Qel::Base::String& type);

    // What list items draw with: plain fonts by size (38, 36, 30 ...), the
    // width of "..." in each, resource pictures (cached, owned by the cache)
    // and the loading animation's current frame ("processing_ani_00.png" to
    // "processing_ani_09.png").
    const Qel::Graphics::Font* GetFont(int size);
    int GetEllipsisWidth(int size);
    Qel::Graphics::Bitmap* GetBitmap(const Qel::Base::String& name);
    Qel::Graphics::Bitmap* GetAnimationFrame();
    int GetAnimationFrameIndex() const { return animationFrame_; }
    void SetAnimationFrameIndex(int index) { animationFrame_ = ((index % 10) + 10) % 10; }

    const std::vector<SwitchCall>& Switches() const { return switches_; }
    const std::vector<MsgBoxCall>& MsgBoxes() const { return boxes_; }
    const std::vector<FormEvent>& FormEvents() const { return events_; }
    const std::vector<std::pair<std::string, std::string>>& DetailViews() const { return details_; }

    static constexpr int kFormIdCount = 29;

private:
    int ShowBox(const Qel::Base::String& title, const Qel::Base::String& text, int style, int timeoutMs);

    bool showSplash_;
    Qel::Ui::Controls::Form* activeForm_ = nullptr;
    int savedListPositions_[kFormIdCount];
    Qel::Graphics::Color listBackground_;
    // The box shown last; a later box closes it, and it is deleted once its
    // own wait has returned.
    Qel::Ui::Controls::MessageBox* messageBox_ = nullptr;
    int boxDepth_ = 0;
    std::vector<Qel::Ui::Controls::MessageBox*> closedBoxes_;
    int currentFormId_ = kFormNone;
    int previousFormId_ = kFormNone;
    int msgBoxAnswer_ = 0;
    int animationFrame_ = 0;
    std::map<int, std::unique_ptr<Qel::Graphics::Font>> fonts_;
    std::vector<SwitchCall> switches_;
    std::vector<MsgBoxCall> boxes_;
    std::vector<FormEvent> events_;
    std::vector<std::pair<std::string, std::string>> details_;
};
