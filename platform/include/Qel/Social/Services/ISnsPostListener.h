#pragma once
// Answers about published posts of SnsGateway beyond OnSnsPostPublished.
// This host's gateway sends none; the interface exists so callers can pass one.

namespace Qel { namespace Social { namespace Services {

class ISnsPostListener {
public:
    virtual ~ISnsPostListener() = default;
};

}}}  // namespace Qel::Social::Services
