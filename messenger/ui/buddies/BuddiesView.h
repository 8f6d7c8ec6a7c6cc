#pragma once
// The buddies tab, as far as the registration road needs it: the form
// named "BUDDY" that the road ends on. Its list and tab bar come with the
// buddies screens.

#include "BaseForm.h"

class BuddiesView : public BaseForm {
public:
    bool Initialize() override;
};
