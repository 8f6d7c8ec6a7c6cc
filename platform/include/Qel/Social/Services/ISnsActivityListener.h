#pragma once
// Answers about activity streams of SnsGateway. This host's gateway sends
// none; the interface exists so callers can pass one.

namespace Qel { namespace Social { namespace Services {

class ISnsActivityListener {
public:
    virtual ~ISnsActivityListener() = default;
};

}}}  // namespace Qel::Social::Services
