// The waiting popup: its title, text and ten-frame animation, one turn a
// second on the test clock, and removal before and after a start.
#include <string>

#include "ChatAnimationPopup.h"
#include "ChatScreenFixture.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

// The empty subclass gives these tests a suite name of their own on top of the shared chat screen
// fixture.
class ChatAnimationPopupTest : public chatscreen::ChatScreenTest {};

TEST_F(ChatAnimationPopupTest, ShowsItsTextAndTurnsOnceASecond) {
    Run(false, [&](DbManager*) {
        // The clock is in place before the popup exists, so the animation moves only as the test
        // advances it.
        qeltest::ManualClock clock;
        ChatAnimationPopup waiting;
        waiting.AnimationRemove();   // nothing to remove yet
        EXPECT_EQ(waiting.GetPopup(), nullptr);
        waiting.AnimationStart(String("Chats"), String("Leaving the chat..."));
        ASSERT_NE(waiting.GetPopup(), nullptr);
        EXPECT_TRUE(waiting.GetPopup()->GetShowState());
        EXPECT_EQ(waiting.GetPopup()->GetTitleText().ToUtf8(), "Chats");
        EXPECT_NE(Qel::Ui::UiDriver().FindByText(String("Leaving the chat...")), nullptr);
        Qel::Ui::Controls::Animation* animation = waiting.GetAnimation();
        EXPECT_EQ(animation->GetStatus(), Qel::Ui::Controls::ANIMATION_PLAYING);
        EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
        // Ten frames in a second make 100 ms a frame, so 350 ms falls within frame 3.
        clock.Advance(std::chrono::milliseconds(350));
        EXPECT_EQ(animation->GetCurrentFrameIndex(), 3);
        // Together 350 and 650 ms make one full turn: the animation is back at frame 0 with one
        // repeat counted.
        clock.Advance(std::chrono::milliseconds(650));
        EXPECT_EQ(animation->GetCurrentFrameIndex(), 0);
        EXPECT_EQ(animation->GetCurrentRepeatedCount(), 1);
        waiting.AnimationRemove();
        // Removal hides the popup but keeps it and its animation alive, as both are still read
        // here.
        EXPECT_FALSE(waiting.GetPopup()->GetShowState());
        EXPECT_NE(animation->GetStatus(), Qel::Ui::Controls::ANIMATION_PLAYING);
    });
}

}  // namespace
