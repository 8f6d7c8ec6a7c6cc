#include "PreViewImage.h"

PreViewImage* PreViewImage::formCheck = nullptr;
