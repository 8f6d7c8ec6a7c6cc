#pragma once
// Implemented by the controller of every multi-select delete screen, so
// that the shared count bar under its list can ask how many entries its
// action would affect.

class ItemSelected {
public:
    virtual ~ItemSelected() = default;
    virtual int getitemSelectedCount() = 0;
};
