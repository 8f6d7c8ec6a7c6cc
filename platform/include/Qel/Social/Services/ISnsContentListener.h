#pragma once
// Answers about shared content (albums, photos) of SnsGateway. This host's
// gateway sends none; the interface exists so callers can pass one.

namespace Qel { namespace Social { namespace Services {

class ISnsContentListener {
public:
    virtual ~ISnsContentListener() = default;
};

}}}  // namespace Qel::Social::Services
