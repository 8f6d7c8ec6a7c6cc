#pragma once
// IGalleryEventListener is declared with the classes it belongs to, in Gallery.h.

#include "Qel/Ui/Controls/Gallery.h"
