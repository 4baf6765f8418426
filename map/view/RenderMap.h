// The layers of the moving map, drawn into its canvas at every render in a fixed order: the
// airspace fills, the airspace outlines, the waypoints, the airfields, the task or the go-to
// line, and last the names of turnpoints, airfields, waypoints and airspaces, each where it covers
// no symbol, line or other name (or left out).
#pragma once

#include <cstdint>

#include "core/kit/GUI.h"
#include "map/view/MapState.h"

// Computes the view's extents and draws every layer into the canvas (the display is the drawing
// target again afterwards).
void RenderMap(MapView& view, GUI_MEMDEV_Handle canvas);

// One airspace record, in the fill pass or in the outline pass, on the current target.
void DrawAirspace(const MapView& view, uint32_t offset, uint32_t classCode, bool fillPass);

// The arc of radius r around (xc, yc) from bearing b1 counter-clockwise on the compass to
// bearing b2 (degrees clockwise from north).
void DrawBearingArc(int xc, int yc, int r, int b1, int b2);
// A compass bearing as the kit's arc angle (degrees counter-clockwise from east).
int KitArcAngle(int bearing);

// Fill colour of an airspace class, or -1 for a class that is never filled.
int64_t AirspaceFillColour(uint32_t classCode);
// Airspaces of a filled class are filled only up to this lower limit (feet).
inline constexpr int32_t kFillCeilingFt = 6000;

// What the last render did in the airspace layer.
struct RenderStats {
    int collected = 0;      // airspaces taken from the view's cells, each once
    int sorted = 0;         // of these, the ones whose class the mask lets through
    int filled = 0;         // polygons and circles filled
    int outlined = 0;       // outlines drawn
    int namesDrawn = 0;     // turnpoint, point and airspace names drawn
    int namesMoved = 0;     // of these, the ones drawn on another side than the layer's own
    int namesSkipped = 0;   // names left out: no place where they cover nothing
    int namesOffCanvas = 0; // names left out because their symbol lies off the canvas
};
const RenderStats& LastRenderStats();
