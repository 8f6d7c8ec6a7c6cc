#pragma once
// A place on the earth: latitude (-90..90) and longitude (-180..180) in
// degrees, altitude in metres; QualifiedCoordinates adds the accuracy of a
// fix. Setters refuse values out of range (E_INVALID_ARG). Plain values.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Locations {

class Coordinates : public Base::Object {
public:
    Coordinates() = default;
    Coordinates(const Coordinates& other) = default;
    Coordinates& operator=(const Coordinates& other) = default;

    result Set(double latitude, double longitude, double altitude = 0.0);
    double GetLatitude() const { return latitude_; }
    double GetLongitude() const { return longitude_; }
    double GetAltitude() const { return altitude_; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

private:
    double latitude_ = 0.0;
    double longitude_ = 0.0;
    double altitude_ = 0.0;
};

class QualifiedCoordinates : public Coordinates {
public:
    QualifiedCoordinates() = default;
    // Horizontal and vertical accuracy in metres (negative: unknown).
    void SetAccuracy(float horizontal, float vertical) { horizontal_ = horizontal, vertical_ = vertical; }
    float GetHorizontalAccuracy() const { return horizontal_; }
    float GetVerticalAccuracy() const { return vertical_; }

private:
    float horizontal_ = -1.0f;
    float vertical_ = -1.0f;
};

}}  // namespace Qel::Locations
