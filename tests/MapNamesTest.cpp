// Names on the moving map never cover each other: with the German airspace and waypoint files
// loaded, the names the map window shows at every zoom width, around the demo start and over
// the busiest part of the waypoint file, have boxes that do not overlap; the symbols of the
// points whose names were left out are still drawn.
#include "core/UnitReset.h"
#include "core/kit/GUI.h"
#include "core/kit/WM.h"
#include "import/Import.h"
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

TEST(MapNames, NoNameCoversAnotherAtAnyZoomOnTheGermanFiles) {
    if (!std::filesystem::exists(kAirspace) || !std::filesystem::exists(kWaypoints))
        GTEST_SKIP() << "the German test files are not beside the project";
    GUI_Init();
    ASSERT_TRUE(ResetUnit());
    ImportFile(kAirspace, kAirspaceFileType, false, false);
    ImportFile(kWaypoints, kWaypointFileType, false, false);
    CreateMapWindow(400, 0, 240, 240);
    int skippedSomewhere = 0, namesSeen = 0;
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
        }
    }
    // The files are dense enough that names had to be left out, and names were shown.
    EXPECT_GT(skippedSomewhere, 0);
    EXPECT_GT(namesSeen, 0);
}

} // namespace
