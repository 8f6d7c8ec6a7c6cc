/*
 * Each timer expiry answers at most one open box, then re-arms the timer.
 */
#include "BoxAnswerer.h"

#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"

namespace sonaratest {

BoxAnswerer::BoxAnswerer() {
    timer_.Construct(*this);
    timer_.Start(5);
}

BoxAnswerer::~BoxAnswerer() { timer_.Cancel(); }

void BoxAnswerer::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    using Qel::Ui::Controls::MessageBox;
    if (MessageBox* box = MessageBox::GetOpenBox()) {
        // Stored before onOpen runs, so the callback already finds this text in texts.back().
        texts.push_back(box->GetText().ToUtf8());
        if (onOpen) onOpen();
        std::vector<int> results = box->GetButtonResults();
        // Without the back key, a box reporting no button results is answered with 0.
        if (byBackKey) Qel::Ui::UiDriver().PressBack();
        else MessageBox::AnswerOpenBox(results.empty() ? 0 : results.front());
    }
    timer_.Start(5);
}

}  // namespace sonaratest
