// Names on the moving map cover nothing: with the German airspace and waypoint files loaded, the
// names the map window shows at every zoom width, around the demo start and over the busiest part
// of the waypoint file, have boxes that do not overlap, cover no symbol, line or outline (the
// canvas beneath each, with the name taken away again, holds one shade), keep clear of the zoom
// label and are never cut by the window's edge; names that found no such place were left out.
#include "core/UnitReset.h"
#include "core/kit/GUI.h"
#include "core/kit/WM.h"
#include "import/Import.h"
#include "map/view/MapState.h"
#include "map/view/MapView.h"
#include "map/view/RenderMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kAirspace = "../shared/testdata/Germany-airspace.txt";
const std::string kWaypoints = "../shared/testdata/DE-waypoints.wht";

struct Centre {
    const char* name;
    int32_t lat, lon; // 1/36000 degree
};

// The face a map name of this height is drawn in.
const GUI_FONT* FaceOfHeight(int h) {
    for (const GUI_FONT* f : {&GUI_Font10_1, &GUI_Font13_1, &GUI_Font16_1, &GUI_FontRounded18B})
        if (GUI_GetYSizeOfFont(f) == h) return f;
    return nullptr;
}

// The names that cover something: a part of the zoom label's box, the window's edge, or (on the
// canvas with the name drawn away again, in the inverting mode it was drawn in) a pixel of
// another shade within one pixel around it.
std::string CoveringNames(const std::vector<WM_DRAWN_TEXT>& names) {
    std::string out;
    const MapView& view = GetMapView();
    const GUI_RECT label = ZoomLabelBox(view.label);
    const int x0 = WM_GetWindowOrgX(MapWindow()), y0 = WM_GetWindowOrgY(MapWindow());
    const int dx = kPanStep * view.scrollX - x0, dy = kPanStep * view.scrollY - y0;
    const GUI_MEMDEV_Handle canvas = MapCanvas();
    for (const WM_DRAWN_TEXT& t : names) {
        const int wx0 = t.x - x0, wy0 = t.y - y0, wx1 = wx0 + t.width - 1, wy1 = wy0 + t.height - 1;
        if (wx0 <= label.x1 && label.x0 <= wx1 && wy0 <= label.y1 && label.y0 <= wy1)
            out += " \"" + t.text + "\" on the zoom label;";
        if (wx0 < 0 || wy0 < 0 || wx1 >= kMapWindowSize || wy1 >= kMapWindowSize)
            out += " \"" + t.text + "\" cut by the window's edge;";
        const GUI_FONT* face = FaceOfHeight(t.height);
        if (!face) {
            out += " \"" + t.text + "\" in an unknown face;";
            continue;
        }
        const int cx = t.x + dx, cy = t.y + dy;
        const GUI_MEMDEV_Handle before = GUI_MEMDEV_Select(canvas);
        GUI_SetFont(face);
        GUI_SetTextMode(GUI_TM_XOR);
        GUI_DispStringAt(t.text.c_str(), cx, cy);
        const int shade = GUI_MEMDEV_GetPixel(canvas, cx - 1, cy - 1);
        bool plain = true;
        for (int y = cy - 1; y <= cy + t.height && plain; ++y)
            for (int x = cx - 1; x <= cx + t.width && plain; ++x)
                plain = GUI_MEMDEV_GetPixel(canvas, x, y) == shade;
        GUI_DispStringAt(t.text.c_str(), cx, cy);
        GUI_SetTextMode(GUI_TM_NORMAL);
        GUI_MEMDEV_Select(before == canvas ? 0 : before);
        if (!plain) out += " \"" + t.text + "\" over a symbol or line;";
    }
    return out;
}

TEST(MapNames, NoNameCoversAnotherAtAnyZoomOnTheGermanFiles) {
    if (!std::filesystem::exists(kAirspace) || !std::filesystem::exists(kWaypoints))
        GTEST_SKIP() << "the German test files are not beside the project";
    GUI_Init();
    ASSERT_TRUE(ResetUnit());
    ImportFile(kAirspace, kAirspaceFileType, false, false);
    ImportFile(kWaypoints, kWaypointFileType, false, false);
    CreateMapWindow(400, 0, 240, 240);
    int skippedSomewhere = 0, namesSeen = 0, movedSomewhere = 0;
    for (const Centre& c : {Centre{"demo start", 1793000, 426250},
                            Centre{"Frankfurt", 50 * 36000 + 1800, 8 * 36000 + 20000}}) {
        SetMapCentre(c.lat, c.lon);
        for (int zoom = 0; zoom <= 7; ++zoom) {
            SetZoom(zoom);
            RedrawMap();
            GUI_Exec();
            std::vector<WM_DRAWN_TEXT> names;
            // The width label ("W: 100 km") stands over the map, it is not a name.
            for (const WM_DRAWN_TEXT& t : WM_GetDrawnTexts())
                if (t.hWin == MapWindow() && t.text.rfind("W: ", 0) != 0) names.push_back(t);
            namesSeen += static_cast<int>(names.size());
            skippedSomewhere += LastRenderStats().namesSkipped;
            int overlaps = 0;
            std::string which;
            for (size_t i = 0; i < names.size(); ++i) {
                for (size_t j = i + 1; j < names.size(); ++j) {
                    const WM_DRAWN_TEXT &a = names[i], &b = names[j];
                    if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                        b.y < a.y + a.height) {
                        ++overlaps;
                        which += " \"" + a.text + "\"/\"" + b.text + "\"";
                    }
                }
            }
            EXPECT_EQ(overlaps, 0) << c.name << ", zoom " << zoom << ":" << which;
            EXPECT_EQ(CoveringNames(names), "") << c.name << ", zoom " << zoom;
            movedSomewhere += LastRenderStats().namesMoved;
        }
    }
    EXPECT_GT(movedSomewhere, 0) << "no name ever went to another side of its symbol";
    // The files are dense enough that names had to be left out, and names were shown.
    EXPECT_GT(skippedSomewhere, 0);
    EXPECT_GT(namesSeen, 0);
}

} // namespace
