#pragma once
// IFormBackEventListener is declared with the classes it belongs to, in Form.h.

#include "Qel/Ui/Controls/Form.h"
