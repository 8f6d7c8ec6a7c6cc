#pragma once
// The display-image origin every picture request starts from.

#include "Qel/Base/String.h"

class YServers {
public:
    virtual ~YServers() = default;
    // Scheme and host of the display-image host (from the settings).
    static Qel::Base::String iconServer();
};
