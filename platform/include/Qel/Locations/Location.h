#pragma once
// One position report of a LocationProvider: valid with qualified
// coordinates, or invalid (no fix could be had) without them; the time of
// the report (UTC). A plain value.

#include <memory>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Locations/Coordinates.h"

namespace Qel { namespace Locations {

class Location : public Base::Object {
public:
    Location() = default;
    Location(const Location& other);
    Location& operator=(const Location& other);

    bool IsValid() const { return coordinates_ != nullptr; }
    // Null for an invalid location.
    const QualifiedCoordinates* GetQualifiedCoordinates() const { return coordinates_.get(); }
    Base::DateTime GetTimestamp() const { return timestamp_; }

    // Host: a valid fix or none.
    void SetFix(const QualifiedCoordinates& coordinates) {
        coordinates_ = std::make_unique<QualifiedCoordinates>(coordinates);
    }
    void SetInvalid() { coordinates_.reset(); }
    void SetTimestamp(const Base::DateTime& timestamp) { timestamp_ = timestamp; }

private:
    std::unique_ptr<QualifiedCoordinates> coordinates_;
    Base::DateTime timestamp_;
};

}}  // namespace Qel::Locations
