// What a window may draw on follows every change of the window tree at once: after a window is
// created, deleted, moved, resized, shown, hidden, raised, kept on top, made transparent or
// opaque, attached or detached, or invalidated, the panel shows each window where the windows
// above it leave it room, and drawing into a window outside its paint reaches exactly the part of
// it that can be seen. The expected picture is worked out here pixel by pixel from the tree as
// the window manager's queries give it (parents, children in their order, rectangles, status),
// independently of the kit's own bookkeeping.
#include "core/kit/GUI.h"
#include "core/kit/WM.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = LCD_XSIZE, kH = LCD_YSIZE;

int Mod(int a, int m) {
    return ((a % m) + m) % m;
}

// The pattern each window paints, in screen coordinates, so that windows can be told apart on
// the two-level panel. An opaque window clears itself light and draws dark rows and columns; a
// transparent one leaves what lies below and draws dark rows, then light columns.
bool DarkRow(WM_HWIN h, int y, bool trans) {
    return trans ? Mod(y + 2 * h, 7) == 0 : Mod(y + h, 3 + h % 5) == 0;
}
bool Column(WM_HWIN h, int x, bool trans) {
    return trans ? Mod(x + h, 6) == 0 : Mod(x + 3 * h, 4 + h % 7) == 0;
}

void PatternCallback(WM_MESSAGE* m) {
    if (m->MsgId != WM_PAINT) {
        WM_DefaultProc(m);
        return;
    }
    const WM_HWIN h = m->hWin;
    const bool trans = (WM_GetStatus(h) & WM_SF_HASTRANS) != 0;
    GUI_RECT r;
    WM_GetWindowRectEx(h, &r);
    const int ox = r.x0, oy = r.y0;
    if (!trans) {
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
    }
    GUI_SetColor(GUI_BLACK);
    for (int y = r.y0; y <= r.y1; ++y)
        if (DarkRow(h, y, trans)) GUI_DrawHLine(y - oy, 0, r.x1 - ox);
    GUI_SetColor(trans ? GUI_WHITE : GUI_BLACK);
    for (int x = r.x0; x <= r.x1; ++x)
        if (Column(h, x, trans)) GUI_DrawVLine(x - ox, 0, r.y1 - oy);
}

struct Box {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 < x0 || y1 < y0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
Box Cut(const Box& a, const Box& b) {
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
               std::min(a.y1, b.y1)};
}

// A window of the tree as the queries give it, in painting order.
struct Layer {
    WM_HWIN h;
    Box area; // its rectangle inside its ancestors and the screen
    bool trans;
};

void Collect(WM_HWIN h, const Box& room, std::vector<Layer>& out) {
    const U32 status = WM_GetStatus(h);
    if (!(status & WM_SF_VISIBLE)) return;
    GUI_RECT r;
    WM_GetWindowRectEx(h, &r);
    const Box area = Cut(Box{r.x0, r.y0, r.x1, r.y1}, room);
    out.push_back(Layer{h, area, (status & WM_SF_HASTRANS) != 0});
    for (WM_HWIN c = WM_GetFirstChild(h); c; c = WM_GetNextSibling(c)) Collect(c, area, out);
}

// The shown windows bottom first (the desktop, which paints nothing, left out).
std::vector<Layer> Layers() {
    std::vector<Layer> out;
    Collect(WM_HBKWIN, Box{0, 0, kW - 1, kH - 1}, out);
    out.erase(out.begin());
    return out;
}

using Picture = std::vector<U8>;

Picture Panel() {
    Picture p(kW * kH);
    GUI_X_Snapshot(p.data());
    return p;
}

// Every shown window painted bottom first.
Picture Painted(const std::vector<Layer>& layers) {
    Picture p(kW * kH, 0);
    for (const Layer& l : layers) {
        for (int y = std::max(l.area.y0, 0); y <= l.area.y1; ++y) {
            for (int x = std::max(l.area.x0, 0); x <= l.area.x1; ++x) {
                U8& px = p[y * kW + x];
                if (!l.trans) px = 1;
                if (DarkRow(l.h, y, l.trans)) px = 0;
                if (Column(l.h, x, l.trans)) px = l.trans ? 1 : 0;
            }
        }
    }
    return p;
}

// `before` with the part of window h that no opaque window painted after it covers set to
// `index`.
Picture DrawnInto(Picture before, const std::vector<Layer>& layers, WM_HWIN h, int index) {
    size_t i = 0;
    while (i < layers.size() && layers[i].h != h) ++i;
    if (i == layers.size()) return before;
    const Box a = layers[i].area;
    for (int y = std::max(a.y0, 0); y <= a.y1; ++y) {
        for (int x = std::max(a.x0, 0); x <= a.x1; ++x) {
            bool covered = false;
            for (size_t j = i + 1; j < layers.size() && !covered; ++j)
                covered = !layers[j].trans && layers[j].area.Contains(x, y);
            if (!covered) before[y * kW + x] = static_cast<U8>(index);
        }
    }
    return before;
}

std::string Differences(const Picture& got, const Picture& want) {
    int count = 0, fx = -1, fy = -1;
    for (int i = 0; i < kW * kH; ++i) {
        if (got[i] == want[i]) continue;
        if (count++ == 0) fx = i % kW, fy = i / kW;
    }
    if (count == 0) return "";
    char text[120];
    std::snprintf(text, sizeof text, "%d pixels differ, the first at %d,%d (panel %d, expected %d)",
                  count, fx, fy, got[fy * kW + fx], want[fy * kW + fx]);
    return text;
}

// Fills the whole of window h through the clip, outside any paint.
void DrawInto(WM_HWIN h, int index) {
    WM_HWIN old = WM_SelectWindow(h);
    GUI_SetColor(index ? GUI_WHITE : GUI_BLACK);
    GUI_FillRect(-1000, -1000, 1000, 1000);
    WM_SelectWindow(old);
}

class KitRegion : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_X_SetTimeBase(&virtualTime);
        GUI_Init();
        // An opaque window under everything, so that every pixel belongs to a window.
        base = WM_CreateWindow(0, 0, kW, kH, WM_CF_SHOW, PatternCallback, 0);
        GUI_Exec();
    }
    void TearDown() override { GUI_X_SetTimeBase(nullptr); }

    // After `what`: the panel repainted as the tree says, and drawing into `into` reaches what
    // can be seen of it.
    void Check(const std::string& what, WM_HWIN into, int index) {
        GUI_Exec();
        const std::vector<Layer> layers = Layers();
        const std::string painted = Differences(Panel(), Painted(layers));
        ASSERT_EQ(painted, "") << what << ": repainted";
        if (!WM_IsWindow(into)) return;
        const Picture before = Panel();
        DrawInto(into, index);
        const std::string drawn = Differences(Panel(), DrawnInto(before, layers, into, index));
        ASSERT_EQ(drawn, "") << what << ": drawn into window " << into;
        // The whole panel painted again for the next step.
        GUI_RECT all{0, 0, kW - 1, kH - 1};
        WM_InvalidateArea(&all);
        GUI_Exec();
    }

    static int now;
    static int GetTime() { return now; }
    static void Delay(int ms) { now += ms; }
    GUI_TIMEBASE virtualTime{GetTime, Delay};
    WM_HWIN base = 0;
};
int KitRegion::now = 0;

WM_HWIN Child(int x, int y, int w, int h, WM_HWIN parent, U32 flags = WM_CF_SHOW) {
    return WM_CreateWindowAsChild(x, y, w, h, parent, flags, PatternCallback, 0);
}

// A window `lower` with a child and a window `upper` over part of it, a hidden window `hidden` and
// a detached one `loose`; the scene is painted and drawn into before the change (so that the kit
// has worked out, and may keep, what each window may draw on), then the change is made and
// `lower` and its child drawn into again.
struct Scene {
    WM_HWIN base, lower, upper, child, hidden, loose;
};

struct RegionCase {
    const char* name;
    std::function<void(Scene&)> change;
};

void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

class KitRegionChange : public KitRegion, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(KitRegionChange, DrawingFollowsTheTreeAtOnce) {
    Scene s;
    s.base = base;
    s.lower = Child(40, 30, 300, 150, base);
    s.upper = Child(200, 80, 200, 120, base);
    s.child = Child(20, 20, 80, 60, s.lower);
    s.hidden = Child(60, 40, 120, 90, base, 0);
    s.loose = Child(100, 50, 150, 100, WM_UNATTACHED, WM_CF_SHOW);
    for (WM_HWIN h : {s.lower, s.upper, s.child, s.hidden, s.loose}) ASSERT_NE(h, 0);
    // Drawn into and painted all over: whatever the kit keeps about the scene is worked out.
    ASSERT_NO_FATAL_FAILURE(Check("the scene", s.lower, 0));
    GetParam().change(s);
    ASSERT_NO_FATAL_FAILURE(Check(GetParam().name, s.lower, 0));
    ASSERT_NO_FATAL_FAILURE(Check(std::string(GetParam().name) + ", into the child", s.child, 1));
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, KitRegionChange,
    ::testing::Values(
        RegionCase{"CreatedOnTop", [](Scene&) { Child(10, 10, 200, 100, WM_HBKWIN); }},
        RegionCase{"CreatedAsChild", [](Scene& s) { Child(150, 60, 100, 80, s.lower); }},
        RegionCase{"UpperDeleted", [](Scene& s) { WM_DeleteWindow(s.upper); }},
        RegionCase{"ChildDeleted", [](Scene& s) { WM_DeleteWindow(s.child); }},
        RegionCase{"UpperMoved", [](Scene& s) { WM_MoveWindow(s.upper, -150, 20); }},
        RegionCase{"LowerMovedTo", [](Scene& s) { WM_MoveTo(s.lower, 250, 100); }},
        RegionCase{"UpperResized", [](Scene& s) { WM_SetSize(s.upper, 20, 300); }},
        RegionCase{"LowerResized", [](Scene& s) { WM_SetSize(s.lower, 500, 200); }},
        RegionCase{"UpperHidden", [](Scene& s) { WM_HideWindow(s.upper); }},
        RegionCase{"LowerHidden", [](Scene& s) { WM_HideWindow(s.lower); }},
        RegionCase{"HiddenShown", [](Scene& s) { WM_ShowWindow(s.hidden); }},
        RegionCase{"LowerRaised", [](Scene& s) { WM_BringToTop(s.lower); }},
        RegionCase{"LowerKeptOnTop",
                   [](Scene& s) {
                       WM_SetStayOnTop(s.lower, 1);
                       Child(0, 0, 120, 120, s.base);
                   }},
        RegionCase{"UpperKeptOnTopNoMore",
                   [](Scene& s) {
                       WM_SetStayOnTop(s.upper, 1);
                       WM_SetStayOnTop(s.upper, 0);
                       WM_BringToTop(s.lower);
                   }},
        RegionCase{"UpperTransparent", [](Scene& s) { WM_SetHasTrans(s.upper); }},
        RegionCase{"UpperOpaqueAgain",
                   [](Scene& s) {
                       WM_SetHasTrans(s.upper);
                       GUI_Exec();
                       DrawInto(s.lower, 1);
                       GUI_RECT all{0, 0, kW - 1, kH - 1};
                       WM_InvalidateArea(&all);
                       GUI_Exec();
                       WM_ClrHasTrans(s.upper);
                   }},
        RegionCase{"LooseAttachedOnLower", [](Scene& s) { WM_AttachWindow(s.loose, s.lower); }},
        RegionCase{"LooseAttachedAt", [](Scene& s) { WM_AttachWindowAt(s.loose, s.base, 0, 0); }},
        RegionCase{"UpperDetached", [](Scene& s) { WM_DetachWindow(s.upper); }},
        RegionCase{"ChildMovedToUpper", [](Scene& s) { WM_AttachWindow(s.child, s.upper); }},
        RegionCase{"UpperInvalidated", [](Scene& s) { WM_InvalidateWindow(s.upper); }},
        RegionCase{"DeletedAndCreatedAgain",
                   [](Scene& s) {
                       WM_DeleteWindow(s.upper);
                       s.upper = Child(50, 20, 60, 200, s.base);
                   }}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// Random changes of every kind one after the other, each checked at once.
TEST_F(KitRegion, RandomChangesKeepDrawingInsideWhatCanBeSeen) {
    std::mt19937 rng(20261231);
    std::vector<WM_HWIN> windows;
    auto any = [&]() { return windows[rng() % windows.size()]; };
    auto coordinate = [&](int size) { return static_cast<int>(rng() % (size + 80)) - 40; };
    for (int step = 0; step < 250; ++step) {
        std::erase_if(windows, [](WM_HWIN h) { return !WM_IsWindow(h); });
        const unsigned kind = windows.size() < 3 ? 0 : rng() % 13;
        std::string what;
        WM_HWIN h = windows.empty() ? 0 : any();
        switch (kind) {
        case 0: {
            WM_HWIN parent = windows.empty() || rng() % 3 == 0 ? base : any();
            const U32 flags = (rng() % 5 ? WM_CF_SHOW : 0) | (rng() % 4 ? 0 : WM_CF_HASTRANS) |
                              (rng() % 8 ? 0 : WM_CF_STAYONTOP);
            h = WM_CreateWindowAsChild(
                coordinate(300), coordinate(150), 10 + static_cast<int>(rng() % 200),
                10 + static_cast<int>(rng() % 120), parent, flags, PatternCallback, 0);
            if (h) windows.push_back(h);
            what = "create " + std::to_string(h) + " in " + std::to_string(parent);
            break;
        }
        case 1: WM_DeleteWindow(h), what = "delete"; break;
        case 2: WM_MoveWindow(h, coordinate(80) - 40, coordinate(60) - 30), what = "move"; break;
        case 3: WM_MoveTo(h, coordinate(300), coordinate(150)), what = "move to"; break;
        case 4:
            WM_SetSize(h, static_cast<int>(rng() % 250), static_cast<int>(rng() % 150));
            what = "resize";
            break;
        case 5: WM_HideWindow(h), what = "hide"; break;
        case 6: WM_ShowWindow(h), what = "show"; break;
        case 7: WM_BringToTop(h), what = "raise"; break;
        case 8: {
            const int onTop = static_cast<int>(rng() % 2);
            WM_SetStayOnTop(h, onTop);
            what = onTop ? "keep on top" : "keep on top no more";
            break;
        }
        case 9:
            if (rng() % 2) {
                WM_SetHasTrans(h), what = "transparent";
            } else {
                WM_ClrHasTrans(h), what = "opaque";
            }
            break;
        case 10: {
            WM_HWIN parent = rng() % 3 == 0 ? base : any();
            WM_AttachWindow(h, parent);
            what = "attach to " + std::to_string(parent);
            break;
        }
        case 11: WM_DetachWindow(h), what = "detach"; break;
        default: {
            GUI_RECT r{static_cast<I16>(coordinate(50)), static_cast<I16>(coordinate(50)),
                       static_cast<I16>(coordinate(200)), static_cast<I16>(coordinate(100))};
            WM_InvalidateRect(h, &r);
            what = "invalidate part";
            break;
        }
        }
        const std::string label =
            "step " + std::to_string(step) + " (" + what + " " + std::to_string(h) + ")";
        // The window just changed is drawn into first (its own region may be what is stale),
        // then one of the others.
        ASSERT_NO_FATAL_FAILURE(Check(label, h, static_cast<int>(step % 2)));
        if (!windows.empty()) {
            ASSERT_NO_FATAL_FAILURE(Check(label + ", another", any(), static_cast<int>(rng() % 2)));
        }
    }
}

} // namespace
