// The kit's fast line and polygon routines draw exactly the pixels of the plain algorithms they
// stand for: the symmetric Bresenham walk with its dash pattern carried from segment to segment,
// and the even-odd scan conversion at pixel centres (plus the outline), for shapes inside,
// across and far beyond the target, on a memory device.
#include "core/kit/GUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Side of both the memory device and the plain pixel array; Differences compares them pixel by
// pixel, so the two must stay equal.
constexpr int kSize = 200;

// The plain walks, into a pixel array (1 dark).
struct Plain {
    std::vector<int> px = std::vector<int>(kSize * kSize, 0);
    void Put(long long x, long long y) {
        // Points outside the array are dropped here, so Line may walk far beyond the target and
        // still count its steps there.
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) px[y * kSize + x] = 1;
    }
    // Dash: 6 on, 4 off.
    void Line(long long x0, long long y0, long long x1, long long y1, int& step, bool dashed) {
        // dy is kept negative, so err balances the two axes in one sum. From (0,0) to (4,2), dx =
        // 4, dy = -2 and err starts at 2; the walk puts (0,0), (1,1), (2,1), (3,2), (4,2).
        long long dx = std::llabs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        long long dy = -std::llabs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        long long err = dx + dy;
        for (;;) {
            if (!dashed || step % 10 < 6) Put(x0, y0);
            // Counted for unseen pixels too, and before the end test, so a vertex shared by two
            // segments takes two steps of the pattern.
            ++step;
            if (x0 == x1 && y0 == y1) break;
            // Taken once, because err may change in the first branch and both tests must see the
            // same value; when both hold, the step is diagonal.
            long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void Fill(const std::vector<GUI_POINT>& p) {
        int n = static_cast<int>(p.size());
        for (int row = 0; row < kSize; ++row) {
            std::vector<double> xs;
            for (int i = 0; i < n; ++i) {
                const GUI_POINT& a = p[i];
                const GUI_POINT& b = p[(i + 1) % n];
                // A level edge has no single crossing and would divide by zero below; the outline
                // draws it.
                if (a.y == b.y) continue;
                int lo = std::min<int>(a.y, b.y), hi = std::max<int>(a.y, b.y);
                // The lower y counts and the higher does not, so a vertex where one edge ends and
                // the next goes on gives one crossing, and the crossings of a row stay even in
                // number.
                if (row < lo || row >= hi) continue;
                xs.push_back(a.x + double(row - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Crossings at 2.5 and 6 fill pixels 3 to 6. The 1e-9 keeps a pixel whose crossing
                // is a whole number but for rounding error.
                long long xa = static_cast<long long>(std::ceil(xs[k] - 1e-9));
                long long xb = static_cast<long long>(std::floor(xs[k + 1] + 1e-9));
                for (long long x = std::max(xa, 0LL); x <= std::min<long long>(xb, kSize - 1); ++x)
                    Put(x, row);
            }
        }
        int step = 0;
        for (int i = 1; i < n; ++i) Line(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, step, false);
        step = 0;
        // With two points the closing edge would only retrace the first.
        if (n > 2) Line(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y, step, false);
    }
};

class KitShapes : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_Init();
        device = GUI_MEMDEV_Create(0, 0, kSize, kSize);
    }
    void Clear() {
        GUI_MEMDEV_Select(device);
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        GUI_SetColor(GUI_BLACK);
        GUI_SetPenSize(1);
    }
    int Differences(const Plain& plain) {
        // Deselects the device that Clear selected for drawing.
        GUI_MEMDEV_Select(0);
        int d = 0;
        // Dark is 0 in the device but 1 in the plain array; missing and extra pixels both count.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                d += (GUI_MEMDEV_GetPixel(device, x, y) == 0) != (plain.px[y * kSize + x] == 1);
        return d;
    }
    GUI_MEMDEV_Handle device = 0;
};

// A coordinate near the device, across it, or far beyond it.
int Coordinate(std::mt19937& rng) {
    switch (rng() % 3) {
    case 0: return static_cast<int>(rng() % kSize);
    case 1: return static_cast<int>(rng() % (3 * kSize)) - kSize;
    default: return static_cast<int>(rng() % 60000) - 30000;
    }
}

TEST_F(KitShapes, PolyLinesMatchThePlainWalkWithTheirDashes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        const bool dashed = round % 2 == 1;
        std::vector<GUI_POINT> p;
        for (int i = 0; i < 6; ++i)
            p.push_back(
                GUI_POINT{static_cast<I16>(Coordinate(rng)), static_cast<I16>(Coordinate(rng))});
        Clear();
        GUI_SetLineStyle(dashed ? GUI_LS_DASH : GUI_LS_SOLID);
        GUI_DrawPolyLine(p.data(), static_cast<int>(p.size()), 0, 0);
        GUI_SetLineStyle(GUI_LS_SOLID);
        Plain plain;
        // Declared outside the loop so the dash pattern runs on across the vertices.
        int step = 0;
        for (size_t i = 1; i < p.size(); ++i)
            plain.Line(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, step, dashed);
        ASSERT_EQ(Differences(plain), 0) << "round " << round;
    }
}

TEST_F(KitShapes, FilledPolygonsMatchThePlainScanConversion) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<GUI_POINT> p;
        const int n = 3 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i)
            p.push_back(
                GUI_POINT{static_cast<I16>(Coordinate(rng)), static_cast<I16>(Coordinate(rng))});
        Clear();
        GUI_FillPolygon(p.data(), n, 0, 0);
        Plain plain;
        plain.Fill(p);
        ASSERT_EQ(Differences(plain), 0) << "round " << round;
    }
}

} // namespace
