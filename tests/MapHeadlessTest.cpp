// The moving map in the running firmware, driven by soft keys and the knob through the real key
// latches: the "Zoom" list, panning with the knob, the airspace information ("Info") with its
// cursor, and a class switched off on the "Map" page. Golden pictures of the map with the
// sample data at four zoom widths, with the task layer of an area task and of a racing task, and
// with the "ASInfo" window open.
#include "config/Settings.h"
#include "core/MainTask.h"
#include "core/frame/FrameInternal.h"
#include "core/frame/SIM.h"
#include "core/kit/DIALOG.h"
#include "map/Airspace.h"
#include "map/view/AirspaceInfo.h"
#include "map/view/MapView.h"
#include "map/view/RenderMap.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskMonitor.h"
#include "task/TaskStore.h"
#include "tests/Golden.h"
#include "tests/KeyScript.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The import's report after start-up is read and closed with soft key 1, as the pilot would.
class MapHeadless : public keyscript::Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        drive.answerQuestions = false;
    }
};

std::string Label(int i) {
    return GetSoftKeyLabels()->text[i];
}

// A square airspace of half side `half` units around p, its lower limit above `lowerRef`.
uint32_t Square(uint32_t cls, int32_t lower, Position p, int32_t half, const std::string& name,
                uint32_t lowerRef = 0) {
    AirspaceGeometry geometry;
    auto polygon = std::make_unique<AirspacePolygon>();
    polygon->AddPoint(p.lat - half, p.lon - half);
    polygon->AddPoint(p.lat + half, p.lon - half);
    polygon->AddPoint(p.lat + half, p.lon + half);
    polygon->AddPoint(p.lat - half, p.lon + half);
    geometry.elements.push_back(std::move(polygon));
    return StoreAirspace(MakeAirspace(geometry, cls, name, lower, lowerRef, 9500, 1),
                         AirspaceDatabase());
}

// "Map", "Zoom" with steps and "Cancel", "Zoom" and a push without a change, "Zoom" with a
// step and a push; then the knob pans to both ends and "Main" hides the bars.
TEST_F(MapHeadless, ZoomListAndPanningByKeys) {
    UseSampleData();
    std::vector<std::string> seen;
    int rendersBefore = 0;
    std::function<void(int)> checks[40];
    checks[4] = [&](int) {
        EXPECT_EQ(GetSoftKeyState(), kStateMap);
        EXPECT_EQ(Label(0) + Label(1) + Label(3) + Label(4), "MainZoomInfoPan");
        EXPECT_FALSE(PanBarsHidden());
        rendersBefore = MapRenderCount();
    };
    checks[5] = [&](int) {
        EXPECT_EQ(GetSoftKeyState(), kStateZoom);
        EXPECT_EQ(Label(1), "Cancel");
    };
    checks[7] = [&](int) { EXPECT_EQ(GetMapView().zoomIndex, 7); };
    checks[8] = [&](int) {
        EXPECT_EQ(GetSoftKeyState(), kStateMap);
        EXPECT_EQ(GetMapView().zoomIndex, 4);
        EXPECT_EQ(MapRenderCount(), rendersBefore);
    };
    checks[11] = [&](int) {
        EXPECT_EQ(GetMapView().zoomIndex, 4);
        EXPECT_EQ(MapRenderCount(), rendersBefore);
    };
    checks[15] = [&](int) {
        EXPECT_EQ(GetMapView().zoomIndex, 1);
        EXPECT_EQ(MapRenderCount(), rendersBefore + 1);
        EXPECT_STREQ(GetMapView().label, "W: 5 km");
    };
    checks[18] = [&](int) {
        EXPECT_EQ(GetMapView().scrollX, 4);
        EXPECT_EQ(GetMapView().scrollY, 0);
    };
    checks[20] = [&](int) {
        EXPECT_EQ(GetMapView().scrollX, 0);
        EXPECT_EQ(GetMapView().scrollY, 4);
        EXPECT_EQ(MapRenderCount(), rendersBefore + 1);
    };
    checks[21] = [&](int) {
        EXPECT_EQ(GetSoftKeyState(), kStateMain);
        EXPECT_TRUE(PanBarsHidden());
    };
    drive.onPass = [&](int pass) {
        if (pass < 40 && checks[pass]) checks[pass](pass);
    };
    Run("3 key 2\n4 key 2\n5 turn a 2\n6 turn a 9\n7 key 2\n"
        "8 key 2\n9 turn a 1\n10 turn a -1\n11 push\n"
        "12 key 2\n13 turn a -3\n14 push\n"
        "16 turn b 9\n17 turn a -9\n18 turn b -9\n19 turn a 9\n20 key 1\n25 off\n");
}

// Three airspaces over one point, lower limits 2500, 0 and 1000 ft; the class E one is switched
// off on the "Map" page first, so the map leaves it out while "ASInfo" still finds it. Pushes at
// the point step through them by lower limit and wrap; a push where there is none shows "Select
// Airspace", and a further push there changes nothing; "Cancel" closes back to the map.
TEST_F(MapHeadless, AirspaceInformationListsSortsAndCycles) {
    Position centre;
    uint32_t classE = kNoRecord;
    int outlinedBefore = 0, outlinedAfter = 0;
    std::vector<std::string> shown;
    std::string lines;
    uint32_t maskAfter = 0;
    auto Show = [&] {
        return AirspaceInfoText(ID_ASINFO_TEXT0) + "|" + AirspaceInfoText(ID_ASINFO_INDEX);
    };
    drive.onPass = [&](int pass) {
        if (pass == 2) {
            const MapProjection& p = GetMapView().projection;
            centre = MapPointToPosition(p, 220, 220);
            Square(6, 2500, centre, 300, "Prohibited 2500");
            classE = Square(10, 0, centre, 900, "Echo ground");
            Square(3, 1000, centre, 600, "Charlie 1000");
            RedrawMap();
            outlinedBefore = LastRenderStats().outlined;
        }
        if (pass == 10) {
            outlinedAfter = LastRenderStats().outlined;
            maskAfter = CurrentMapSettings().classMask;
        }
        if (pass == 12) {
            EXPECT_NE(AirspaceInfoWindow(), 0);
            EXPECT_EQ(GetSoftKeyState(), kStateMapSelection);
            EXPECT_EQ(Label(0) + "/" + Label(1), "OK/Cancel");
            EXPECT_TRUE(MapCursorActive());
            int x = 0, y = 0;
            MapCursorPosition(&x, &y);
            EXPECT_EQ(x, 520);
            EXPECT_EQ(y, 120);
            EXPECT_EQ(Show(), "Select Airspace|");
        }
        if (pass == 13) {
            lines = AirspaceInfoText(ID_ASINFO_TEXT1) + "|" + AirspaceInfoText(ID_ASINFO_TEXT2) +
                    "|" + AirspaceInfoText(ID_ASINFO_TEXT3);
            EXPECT_TRUE(
                golden::MatchesWindow("map-asinfo", AirspaceInfoWindow(), golden::Screen().data()));
        }
        if (pass >= 13 && pass <= 19) shown.push_back(Show());
        if (pass == 21) {
            EXPECT_EQ(AirspaceInfoWindow(), 0);
            EXPECT_FALSE(MapCursorActive());
            EXPECT_EQ(GetSoftKeyState(), kStateMap);
            EXPECT_EQ(Label(1), "Zoom");
        }
    };
    // Menu, Page, Page ("Map"), the "E" box, Main; Map, Info; pushes; away; pushes; Cancel.
    Run("3 key 1\n4 key 2\n5 key 2\n6 turn a 2\n7 push\n8 key 1\n"
        "10 key 2\n11 key 4\n12 push\n13 push\n14 push\n15 push\n"
        "16 turn a 9\n17 push\n18 push\n20 key 2\n22 off\n");
    ASSERT_NE(classE, kNoRecord);
    EXPECT_EQ(maskAfter & (1u << 10), 0u);
    EXPECT_EQ(outlinedAfter, outlinedBefore - 1);
    EXPECT_EQ(lines, "Class E|9500 ft STD|0 ft MSL");
    const std::vector<std::string> expected = {
        "Echo ground|1/3", "Charlie 1000|2/3", "Prohibited 2500|3/3", "Echo ground|1/3",
        "Echo ground|1/3", "Select Airspace|", "Select Airspace|"};
    EXPECT_EQ(shown, expected);
}

// "ASInfo" names the ground "GND" and a limit above the ground "ft AGL"; one above the sea
// "ft MSL" (the sample file's "AL GND", "AL 1000 ft AGL" and "AL 0").
TEST_F(MapHeadless, AirspaceInformationShowsTheGroundAsGnd) {
    Position centre;
    std::vector<std::string> lower;
    drive.onPass = [&](int pass) {
        if (pass == 2) {
            centre = MapPointToPosition(GetMapView().projection, 220, 220);
            const uint32_t gnd = static_cast<uint32_t>(AltitudeReference::GND);
            Square(10, 0, centre, 900, "Ground", gnd);
            Square(10, 1000, centre, 600, "Above ground", gnd);
            Square(10, 2000, centre, 300, "Above sea");
        }
        if (pass >= 7 && pass <= 9) lower.push_back(AirspaceInfoText(ID_ASINFO_TEXT3));
    };
    Run("3 key 2\n4 key 4\n6 push\n7 push\n8 push\n10 key 2\n12 off\n");
    EXPECT_EQ(lower, (std::vector<std::string>{"GND", "1000 ft AGL", "2000 ft MSL"}));
}

// The map with the sample data at four zoom widths, the main page beside it.
class MapZoomGolden : public MapHeadless, public ::testing::WithParamInterface<int> {};

TEST_P(MapZoomGolden, SampleDataAtZoom) {
    UseSampleData();
    const int index = GetParam();
    bool compared = false;
    drive.onPass = [&](int pass) {
        if (pass == 2) {
            SetZoom(index);
            RedrawMap();
        }
        if (pass == 3) {
            compared = true;
            EXPECT_TRUE(golden::MatchesWindow("map-zoom-" + std::to_string(ZoomKmAt(index)),
                                              MapWindow(), golden::Screen().data()));
        }
    };
    Run("4 off\n");
    EXPECT_TRUE(compared);
}
INSTANTIATE_TEST_SUITE_P(Widths, MapZoomGolden, ::testing::Values(0, 2, 4, 7),
                         [](const auto& info) {
                             return "km" + std::to_string(ZoomKmAt(info.param));
                         });

// The task layer: the current task shown whole (as the task manager fits it), in task mode.
struct TaskPicture {
    int kind; // the first task of this kind in the name list
    const char* name;
};
void PrintTo(const TaskPicture& c, std::ostream* os) {
    *os << c.name;
}
class MapTaskGolden : public MapHeadless, public ::testing::WithParamInterface<TaskPicture> {};

TEST_P(MapTaskGolden, TaskLayer) {
    UseSampleData();
    bool compared = false;
    drive.onPass = [&](int pass) {
        if (pass == 2) {
            int found = -1;
            const auto& entries = TaskNames().entries;
            for (size_t i = 0; i < entries.size() && found < 0; ++i) {
                uint32_t h = TaskHandleAt(static_cast<int>(i));
                if (ReadTask(RecordBase(), h).kind == GetParam().kind) found = static_cast<int>(i);
            }
            ASSERT_GE(found, 0) << "no task of kind " << GetParam().kind;
            SetCurrentTaskIndex(found);
            SetNavTargetMode(kNavModeTask);
            Bounds b = TaskBounds(RecordBase(), TaskHandleAt(found));
            HoldMapView(true);
            FitMapToBox(b.south, b.north, b.west, b.east);
        }
        if (pass == 3) {
            compared = true;
            EXPECT_TRUE(golden::MatchesWindow(std::string("map-task-") + GetParam().name,
                                              MapWindow(), golden::Screen().data()));
        }
    };
    Run("4 off\n");
    EXPECT_TRUE(compared);
}
INSTANTIATE_TEST_SUITE_P(Kinds, MapTaskGolden,
                         ::testing::Values(TaskPicture{kTaskSaa, "area"},
                                           TaskPicture{kTaskRacing, "racing"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
