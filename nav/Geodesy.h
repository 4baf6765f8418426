// Flat-earth navigation routines on the integer coordinate grid: distance, bearing, moving a
// position, angle ranges, tailwind and required glide height, coordinate text and the map
// projection. One latitude cosine per call, no state of their own, no error reports: every
// routine computes on whatever it is given and never fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/state/FlightState.h"
#include "nav/Position.h"

// The unit's constants, used as they stand (deliberately not the library's full-precision pi).
inline constexpr double kUnitToDegree = 2.777777777777778e-05; // 1/36000
inline constexpr double kKmPerUnit = 0.003087025; // along a meridian: 111.1329 km per degree
inline constexpr double kDegreeToRadian = 0.01745329252;
inline constexpr double kRadianToDegree = 57.2957795;
inline constexpr double kHalfPi = 1.5707963268;
inline constexpr double kThreeHalfPi = 4.7123889804;
inline constexpr double kTwoPi = 6.2831853072;

// Double to 32-bit integer, truncated toward zero; values beyond the 32-bit range saturate and
// NaN gives 0.
int32_t TruncToInt32(double v);

// Distance between a and b in km (cosine of the mean latitude for the east-west part).
double Distance(const Position& a, const Position& b);

// Bearing of `to` as seen from `from`, radians clockwise from north, in (0, 2pi]; due north is
// 2pi (up to rounding of the constants), a position seen from itself gives 0.0.
double Bearing(const Position& to, const Position& from);

// Moves p by distKm along bearingDeg (degrees clockwise from north); the offsets are truncated
// toward zero and the longitude scale taken at p's latitude before the move.
void MoveBy(Position& p, double distKm, float bearingDeg);
// As MoveBy, returning the moved position and leaving p unchanged.
Position MovedBy(const Position& p, double distKm, float bearingDeg);

// True when x lies strictly between lo and hi (degrees); when lo >= hi the interval runs
// through 360/0.
bool InAngleRange(float x, float lo, float hi);

// Component of the wind along courseDeg in m/s, positive for a tailwind.
double TailwindComponent(const WindRecord& wind, uint16_t courseDeg);

// Height in metres needed to glide from `from` to `to` at the polar's glide speed and sink
// with the wind; 10000 when the point cannot be reached (no positive ground speed).
int32_t RequiredGlideHeight(const Position& from, const Position& to, const GliderPolar& polar,
                            const WindRecord& wind);

// Reads "DD:MM:SS H DDD:MM:SS H" or, when the text contains a '.', "DD:MM.mmm H DDD:MM.mmm H".
// Blanks and leading zeros before every field are skipped; a missing field reads as 0. "N"
// keeps the latitude positive and "E" the longitude; any other letter, or none, makes that half
// negative. A half's letter is looked for up to the next blank-separated number, so a half
// without a letter never takes the other half's.
Position ParseCoordinatePair(std::string_view text);

// The geometry of the moving map's 440 x 440 canvas: its centre (220, 220) shows the view
// centre, and the 240-pixel window height spans zoomKm km. The extents are filled in by
// ViewExtents.
struct MapProjection {
    double centreLat = 0.0; // degrees
    double centreLon = 0.0; // degrees
    int32_t zoomKm = 50;    // zoom width Z
    double latMin = 0.0;    // canvas extents in degrees
    double latMax = 0.0;
    double lonMin = 0.0;
    double lonMax = 0.0;
};

// A canvas pixel.
struct MapPixel {
    int16_t x = 0;
    int16_t y = 0;

    friend bool operator==(const MapPixel&, const MapPixel&) = default;
};

// A canvas point before it is held to whole 16-bit pixels: what clipping works on.
struct MapPointF {
    double x = 0.0;
    double y = 0.0;
};
// The pixel of a canvas point, as ProjectToMap gives it (held to the 16-bit range).
MapPixel ToMapPixel(MapPointF p);

// Pixels per degree of latitude on the canvas (26671.896 = 240 x 111.1329).
inline constexpr double kMapPixelsPerDegreeKm = 26671.896;
// Half the canvas height in degrees of latitude per km of zoom width (220 pixels).
inline constexpr double kMapHalfHeightPerKm = 0.00824838249219328;
// Coordinate units per canvas pixel per km of zoom width (36000 / 26671.896).
inline constexpr double kMapUnitsPerPixelKm = 1.349735316904355;

// Computes the canvas extents of the view from its centre and zoom width.
void ViewExtents(MapProjection& view);

// Canvas pixel of a position in coordinate units; the view's extents must be current. Pixels
// beyond the 16-bit range are held at its limits.
MapPixel ProjectToMap(const MapProjection& view, int32_t lat, int32_t lon);

// ProjectToMap for many positions of one view: the latitude cosine and the scale are taken once.
// Gives exactly the pixels ProjectToMap gives.
class MapProjector {
public:
    explicit MapProjector(const MapProjection& view);
    MapPixel operator()(int32_t lat, int32_t lon) const;
    // The same point unrounded and unheld: far points keep their true place.
    MapPointF Exact(int32_t lat, int32_t lon) const;

private:
    double scale_;
    double cosLat_;
    double latMax_;
    double lonMin_;
};

// Position shown at canvas pixel (x, y); the view's extents must be current.
Position MapPointToPosition(const MapProjection& view, int32_t x, int32_t y);

// The larger side in km of the box spanned by the two latitudes and two longitudes.
double BoxSpan(int32_t lat1, int32_t lat2, int32_t lon1, int32_t lon2);
