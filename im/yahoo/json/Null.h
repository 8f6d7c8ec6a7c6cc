#pragma once
// The JSON null value's marker. Parsing never stores it: a null member is
// simply absent and a null array element is none.

#include "Qel/Base/Object.h"

class Null : public Qel::Base::Object {
public:
    Null() = default;
    ~Null() override = default;
};
