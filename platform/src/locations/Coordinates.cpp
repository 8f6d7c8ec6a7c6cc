// Coordinates and locations: checked ranges, copies of the fix.

#include "Qel/Locations/Coordinates.h"

#include <cmath>
#include <functional>

#include "Qel/Locations/Location.h"

namespace Qel { namespace Locations {

// Stores a position only after all its numbers pass, and gives Location deep copies of its
// coordinates. The range tests are negated because comparisons with NaN are false, so a NaN
// latitude or longitude is refused as well; a refused call leaves the old values standing.
result Coordinates::Set(double latitude, double longitude, double altitude) {
    if (!(latitude >= -90.0 && latitude <= 90.0) || !(longitude >= -180.0 && longitude <= 180.0) ||
        !std::isfinite(altitude))
        return E_INVALID_ARG;
    latitude_ = latitude;
    longitude_ = longitude;
    altitude_ = altitude;
    return E_SUCCESS;
}

bool Coordinates::Equals(const Base::Object& other) const {
    const auto* place = dynamic_cast<const Coordinates*>(&other);
    return place != nullptr && place->latitude_ == latitude_ && place->longitude_ == longitude_ &&
           place->altitude_ == altitude_;
}

// Altitude is left out: equal places still hash alike, and places that differ only in height share
// a hash.
int Coordinates::GetHashCode() const {
    return static_cast<int>(std::hash<double>()(latitude_) * 31 + std::hash<double>()(longitude_));
}

Location::Location(const Location& other) : timestamp_(other.timestamp_) {
    if (other.coordinates_) coordinates_ = std::make_unique<QualifiedCoordinates>(*other.coordinates_);
}

Location& Location::operator=(const Location& other) {
    if (this == &other) return *this;
    timestamp_ = other.timestamp_;
    // The new copy is built before reset frees the old one.
    coordinates_.reset(other.coordinates_ ? new QualifiedCoordinates(*other.coordinates_) : nullptr);
    return *this;
}

}}  // namespace Qel::Locations
