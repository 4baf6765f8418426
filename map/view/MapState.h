// The moving map's view state and the inputs of its layers, shared by the map window, the
// layers and the airspace information.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/kit/GUI.h"

#include "nav/Geodesy.h"
#include "nav/Position.h"

inline constexpr int kZoomCount = 8;
inline constexpr int kStartZoomIndex = 4;
// Zoom width in km of a zoom index (held to 0 ... 7).
int ZoomKmAt(int index);

inline constexpr int kCanvasSize = 440;
inline constexpr int kMapWindowSize = 240;
inline constexpr int kPanStep = 50;

// The zoom label ("W: 50 km") on the map window: its text at (160, 5) in the 13-pixel face,
// on a white box of its own one pixel wider all round, which no name on the map covers.
inline constexpr int kZoomLabelX = 160;
inline constexpr int kZoomLabelY = 5;
void FormatZoomLabel(char* out, size_t size, int zoomKm);
GUI_RECT ZoomLabelBox(const char* text); // window pixels, both corners included

struct MapView {
    MapProjection projection; // centre (degrees), zoom width and the canvas extents
    int zoomIndex = kStartZoomIndex;
    int savedZoomIndex = kStartZoomIndex;
    int scrollX = 2; // pan position 0 ... 4: the window shows canvas columns 50 x scrollX on
    int scrollY = 2;
    char label[16] = "";
    bool dirty = false;
    bool panBarsShown = false;
    int symbolX = 110; // window position of the aircraft symbol last drawn
    int symbolY = 110;
};

// What the layers draw: the airspace class mask and the element switches. The unit points the
// map at the current pilot's settings; without a source every class and element is drawn.
struct MapDisplaySettings {
    uint32_t classMask = 0x3FFF;
    bool showTask = true;
    bool showAirfields = true;
    bool showWaypoints = true;
};
using MapSettingsSource = MapDisplaySettings (*)();
void SetMapSettingsSource(MapSettingsSource source);
MapDisplaySettings CurrentMapSettings();
