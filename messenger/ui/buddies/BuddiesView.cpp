#include "BuddiesView.h"

bool BuddiesView::Initialize() {
    if (Construct(0) != E_SUCCESS) return false;
    SetName(Qel::Base::String("BUDDY"));
    return true;
}
