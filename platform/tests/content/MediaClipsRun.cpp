// The media_clips fixture of a ctest run: makes the clips once into the
// run's folder (QEL_MEDIA_CLIPS) before the tests that read them; the run
// removes the folder once they have ended.
#include "MediaClips.h"

TEST(MediaClipsRun, DISABLED_Make) {
    ASSERT_NE(std::getenv("QEL_MEDIA_CLIPS"), nullptr) << "the run's folder of clips is not named";
    MediaClips::MakeAll();
}
