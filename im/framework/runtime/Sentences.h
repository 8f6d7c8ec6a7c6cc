#pragma once
// A text made of several sentences, such as a resource text followed by
// another or by the service's reason: each part trimmed and ended with a
// full stop unless it ends with one of its own (. ! ?), the parts joined by
// one space; empty parts are left out.

#include <initializer_list>

#include "Qel/Base/String.h"

Qel::Base::String Sentences(std::initializer_list<Qel::Base::String> parts);
