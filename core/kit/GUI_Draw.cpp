// Lines, dots, circles, arcs and polygons.
#include "core/kit/KitCore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using namespace kit;

namespace {

// The columns a round dot of a pen size covers in each of its rows (-1: none), worked out once
// per size.
struct DotRows {
    int first[64], last[64];
};
const DotRows& RowsOfDot(int size) {
    static DotRows rows[65];
    static bool done[65] = {};
    DotRows& d = rows[size];
    if (done[size]) return d;
    double r = size / 2.0;
    double c = (size - 1) / 2.0;
    for (int j = 0; j < size; ++j) {
        double dy = j - c;
        d.first[j] = d.last[j] = -1;
        for (int i = 0; i < size; ++i) {
            double dx = i - c;
            if (dx * dx + dy * dy <= r * r + 0.25) {
                if (d.first[j] < 0) d.first[j] = i;
                d.last[j] = i;
            }
        }
    }
    done[size] = true;
    return d;
}

// A filled round dot of the pen size centred on a target pixel. Dots wholly
// off the target are skipped before any coordinate arithmetic.
void Dot(long long tx, long long ty, int size, int index) {
    const Target& t = CurrentTarget();
    if (tx < -size || ty < -size || tx > t.width + size || ty > t.height + size) return;
    int x = static_cast<int>(tx), y = static_cast<int>(ty);
    if (size <= 1) {
        PutPixel(x, y, index);
        return;
    }
    const DotRows& rows = RowsOfDot(size);
    int off = (size - 1) / 2;
    for (int j = 0; j < size; ++j) {
        if (rows.first[j] >= 0)
            FillSpan(y - off + j, x - off + rows.first[j], x - off + rows.last[j], index);
    }
}

// Dash patterns: on/off lengths in pixels.
bool StyleOn(int style, int step) {
    switch (style) {
    case GUI_LS_DASH: return step % 10 < 6;
    case GUI_LS_DOT: return step % 3 == 0;
    default: return true;
    }
}
// Both patterns repeat after this many steps.
constexpr long long kStylePeriod = 30;
// A step count as its place in the patterns, 0 ... 29 (also for a count below zero).
int Phase(long long step) {
    return static_cast<int>(((step % kStylePeriod) + kStylePeriod) % kStylePeriod);
}

// Lines are walked pixel by pixel within this distance of the target, which
// takes in every line of 16-bit points near it; a line reaching further is
// first cut at that border, so that its cost stays bounded.
constexpr long long kLineReach = 65536;

// Cuts the line to the box [lo, hi] in both axes (Liang-Barsky). False when
// it misses the box; otherwise t0 <= t1 are the parameters of the part inside.
bool CutLine(double x0, double y0, double x1, double y1, double lo, double hi, double& t0,
             double& t1) {
    t0 = 0.0;
    t1 = 1.0;
    const double p[4] = {-(x1 - x0), x1 - x0, -(y1 - y0), y1 - y0};
    const double q[4] = {x0 - lo, hi - x0, y0 - lo, hi - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) return false;
    }
    return true;
}

// The steps from..to of a line's walk (see LineTarget): at step i the pixel is at major
// coordinate a0 + sa i and minor coordinate b0 + sb q, q and its remainder carried on by
// twoMinor per step.
struct LineWalk {
    bool xMajor;
    long long a0, b0, sa, sb, twoMajor, twoMinor, from, to, q, remainder;
};

// The walk of a line one pixel wide: the pixels of the steps the style draws, written straight
// into the target where they lie inside the clip.
void ThinLine(LineWalk w, int style, int firstStep, int index) {
    const Target& t = CurrentTarget();
    const std::vector<Rect>& clip = CurrentClip();
    if (clip.empty()) return;
    // The box of the walked pixels: inside one clip rectangle, no pixel needs a test.
    const long long qLast = w.q + ((w.to - w.from) * w.twoMinor + w.remainder) / w.twoMajor;
    const long long aFirst = w.a0 + w.sa * w.from, aLast = w.a0 + w.sa * w.to;
    const long long bFirst = w.b0 + w.sb * w.q, bLast = w.b0 + w.sb * qLast;
    const long long ax0 = std::min(aFirst, aLast), ax1 = std::max(aFirst, aLast);
    const long long bx0 = std::min(bFirst, bLast), bx1 = std::max(bFirst, bLast);
    Rect box = w.xMajor ? Rect{int(ax0), int(bx0), int(ax1), int(bx1)}
                        : Rect{int(bx0), int(ax0), int(bx1), int(ax1)};
    bool inside = false;
    for (const Rect& r : clip) inside = inside || r.Contains(box);
    const bool solid = style == GUI_LS_SOLID;
    if (inside && solid) {
        // Every pixel is drawn: the walk steps through the target's pixels.
        const long long major = w.xMajor ? w.sa : w.sa * t.width;
        const long long minor = w.xMajor ? w.sb * t.width : w.sb;
        const long long a = w.a0 + w.sa * w.from, b = w.b0 + w.sb * w.q;
        long long at = w.xMajor ? b * t.width + a : a * t.width + b;
        long long remainder = w.remainder;
        for (long long i = w.from; i <= w.to; ++i) {
            U8& p = t.pixels[at];
            p = index < 0 ? static_cast<U8>(p ^ 1) : static_cast<U8>(index);
            at += major;
            remainder += w.twoMinor;
            if (remainder >= w.twoMajor) {
                remainder -= w.twoMajor;
                at += minor;
            }
        }
        NoteTargetWritten();
        return;
    }
    bool wrote = false;
    long long q = w.q, remainder = w.remainder;
    for (long long i = w.from; i <= w.to; ++i) {
        if (solid || StyleOn(style, Phase(firstStep + i))) {
            const long long a = w.a0 + w.sa * i, b = w.b0 + w.sb * q;
            const int x = static_cast<int>(w.xMajor ? a : b),
                      y = static_cast<int>(w.xMajor ? b : a);
            bool in = inside;
            for (size_t k = 0; !in && k < clip.size(); ++k) in = clip[k].Contains(x, y);
            if (in) {
                U8& p = t.pixels[y * t.width + x];
                p = index < 0 ? static_cast<U8>(p ^ 1) : static_cast<U8>(index);
                wrote = true;
            }
        }
        remainder += w.twoMinor;
        if (remainder >= w.twoMajor) {
            remainder -= w.twoMajor;
            ++q;
        }
    }
    if (wrote) NoteTargetWritten();
}

// A line in target pixels with the current pen and style. `step` carries the
// dash phase from one segment to the next.
void LineTarget(long long x0, long long y0, long long x1, long long y1, int& step) {
    Context& c = Ctx();
    int index = ColorIndex();
    const Target& t = CurrentTarget();
    const long long lo = -kLineReach, hi = std::max(t.width, t.height) + kLineReach;
    long long rest = 0; // steps of the line beyond the part that is walked
    if (std::min({x0, x1, y0, y1}) < lo || std::max({x0, x1, y0, y1}) > hi) {
        // Steps are counted along the longer axis.
        long long length = std::max(std::llabs(x1 - x0), std::llabs(y1 - y0));
        double t0, t1;
        if (!CutLine(double(x0), double(y0), double(x1), double(y1), double(lo), double(hi), t0,
                     t1)) {
            step += static_cast<int>((length + 1) % kStylePeriod);
            return;
        }
        auto at = [&](double u, long long a, long long b) {
            return std::clamp<long long>(std::llround(a + u * double(b - a)), lo, hi);
        };
        long long nx0 = at(t0, x0, x1), ny0 = at(t0, y0, y1);
        long long nx1 = at(t1, x0, x1), ny1 = at(t1, y0, y1);
        step +=
            static_cast<int>(std::max(std::llabs(nx0 - x0), std::llabs(ny0 - y0)) % kStylePeriod);
        rest = std::max(std::llabs(x1 - nx1), std::llabs(y1 - ny1)) % kStylePeriod;
        x0 = nx0;
        y0 = ny0;
        x1 = nx1;
        y1 = ny1;
    }
    // The line's pixels are those of the symmetric Bresenham walk: one pixel per step along the
    // longer (major) axis, pixel i at major offset i and minor offset
    // floor((2 i dMinor + dMajor) / (2 dMajor)). Only the steps whose pixel can touch the target
    // (with the pen's reach) are walked; the dash phase still counts every step.
    const long long ddx = std::llabs(x1 - x0), ddy = std::llabs(y1 - y0);
    const bool xMajor = ddx >= ddy;
    const long long dMajor = xMajor ? ddx : ddy, dMinor = xMajor ? ddy : ddx;
    const long long a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const long long sa = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1;
    const long long sb = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
    const long long reach = c.penSize + 1;
    const long long aLo = -reach, aHi = (xMajor ? t.width : t.height) + reach;
    const long long bLo = -reach, bHi = (xMajor ? t.height : t.width) + reach;
    // Steps whose major coordinate lies in [aLo, aHi].
    long long from = sa > 0 ? aLo - a0 : a0 - aHi;
    long long to = sa > 0 ? aHi - a0 : a0 - aLo;
    from = std::max(from, 0LL);
    to = std::min(to, dMajor);
    // Steps whose minor offset q(i) lies in [qLo, qHi] (q grows with i).
    const long long qLo = sb > 0 ? bLo - b0 : b0 - bHi;
    const long long qHi = sb > 0 ? bHi - b0 : b0 - bLo;
    const long long twoMajor = 2 * std::max(dMajor, 1LL), twoMinor = 2 * dMinor;
    auto ceilDiv = [](long long n, long long d) { // d > 0
        return n >= 0 ? (n + d - 1) / d : -((-n) / d);
    };
    if (dMinor == 0) {
        if (qLo > 0 || qHi < 0) from = to + 1;
    } else {
        // q(i) >= qLo  <=>  2 i dMinor + dMajor >= twoMajor qLo
        from = std::max(from, ceilDiv(twoMajor * qLo - dMajor, twoMinor));
        // q(i) <= qHi  <=>  2 i dMinor + dMajor < twoMajor (qHi + 1)
        to = std::min(to, ceilDiv(twoMajor * (qHi + 1) - dMajor, twoMinor) - 1);
    }
    const int firstStep = step;
    if (from <= to && c.penSize == 1) {
        const long long numerator = from * twoMinor + dMajor;
        ThinLine(LineWalk{xMajor, a0, b0, sa, sb, twoMajor, twoMinor, from, to,
                          numerator / twoMajor, numerator % twoMajor},
                 c.lineStyle, firstStep, index);
    } else if (from <= to) {
        const long long numerator = from * twoMinor + dMajor;
        long long q = numerator / twoMajor, remainder = numerator % twoMajor;
        for (long long i = from; i <= to; ++i) {
            if (StyleOn(c.lineStyle, Phase(firstStep + i))) {
                const long long a = a0 + sa * i, b = b0 + sb * q;
                if (xMajor) {
                    Dot(a, b, c.penSize, index);
                } else {
                    Dot(b, a, c.penSize, index);
                }
            }
            remainder += twoMinor;
            if (remainder >= twoMajor) {
                remainder -= twoMajor;
                ++q;
            }
        }
    }
    step = Phase(firstStep + (dMajor + 1) % kStylePeriod);
    step += static_cast<int>(rest);
}

// A horizontal or vertical run of target pixels from a to b (a <= b) across
// the other coordinate `at`; the dash pattern starts at a, only the part on
// the target is walked.
void StraightRun(bool vertical, long long at, long long a, long long b) {
    const Target& t = CurrentTarget();
    long long size = vertical ? t.height : t.width, across = vertical ? t.width : t.height;
    if (at < 0 || at >= across || b < 0 || a >= size) return;
    long long from = std::max(a, 0LL), to = std::min(b, size - 1);
    int index = ColorIndex(), style = Ctx().lineStyle;
    for (long long p = from; p <= to; ++p) {
        if (!StyleOn(style, static_cast<int>((p - a) % kStylePeriod))) continue;
        if (vertical) {
            PutPixel(static_cast<int>(at), static_cast<int>(p), index);
        } else {
            PutPixel(static_cast<int>(p), static_cast<int>(at), index);
        }
    }
}

int Clamp16(long v) {
    return static_cast<int>(std::clamp<long>(v, -32768, 32767));
}

} // namespace

void GUI_DrawPixel(int x, int y) {
    const Target& t = CurrentTarget();
    Dot(0LL + x + t.orgX, 0LL + y + t.orgY, Ctx().penSize, ColorIndex());
}

void GUI_DrawPoint(int x, int y) {
    GUI_DrawPixel(x, y);
}

void GUI_DrawHLine(int y, int x0, int x1) {
    const Target& t = CurrentTarget();
    if (x1 < x0) std::swap(x0, x1);
    if (Ctx().lineStyle == GUI_LS_SOLID) {
        FillSpan(ClampCoord(0LL + y + t.orgY), ClampCoord(0LL + x0 + t.orgX),
                 ClampCoord(0LL + x1 + t.orgX), ColorIndex());
        return;
    }
    StraightRun(false, 0LL + y + t.orgY, 0LL + x0 + t.orgX, 0LL + x1 + t.orgX);
}

void GUI_DrawVLine(int x, int y0, int y1) {
    const Target& t = CurrentTarget();
    if (y1 < y0) std::swap(y0, y1);
    StraightRun(true, 0LL + x + t.orgX, 0LL + y0 + t.orgY, 0LL + y1 + t.orgY);
}

void GUI_DrawLine(int x0, int y0, int x1, int y1) {
    const Target& t = CurrentTarget();
    int step = 0;
    LineTarget(0LL + x0 + t.orgX, 0LL + y0 + t.orgY, 0LL + x1 + t.orgX, 0LL + y1 + t.orgY, step);
    Ctx().penX = x1;
    Ctx().penY = y1;
}

void GUI_MoveTo(int x, int y) {
    Ctx().penX = x;
    Ctx().penY = y;
}

void GUI_DrawLineTo(int x, int y) {
    GUI_DrawLine(Ctx().penX, Ctx().penY, x, y);
}

namespace {

// True when every point lies further than `reach` beyond one side of the target: nothing of the
// shape can then be seen.
bool WhollyOffTarget(const GUI_POINT* p, int count, long long ox, long long oy, long long reach) {
    const Target& t = CurrentTarget();
    long long minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<long long>(minX, p[i].x);
        maxX = std::max<long long>(maxX, p[i].x);
        minY = std::min<long long>(minY, p[i].y);
        maxY = std::max<long long>(maxY, p[i].y);
    }
    return maxX + ox < -reach || minX + ox > t.width + reach || maxY + oy < -reach ||
           minY + oy > t.height + reach;
}

} // namespace

void GUI_DrawPolyLine(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    const Target& t = CurrentTarget();
    long long ox = 0LL + x + t.orgX, oy = 0LL + y + t.orgY;
    if (WhollyOffTarget(p, count, ox, oy, Ctx().penSize + 1)) return;
    int step = 0;
    for (int i = 1; i < count; ++i) {
        LineTarget(p[i - 1].x + ox, p[i - 1].y + oy, p[i].x + ox, p[i].y + oy, step);
    }
    if (count == 1) LineTarget(p[0].x + ox, p[0].y + oy, p[0].x + ox, p[0].y + oy, step);
}

void GUI_DrawPolygon(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    {
        const Target& t = CurrentTarget();
        if (WhollyOffTarget(p, count, 0LL + x + t.orgX, 0LL + y + t.orgY, Ctx().penSize + 1))
            return;
    }
    GUI_DrawPolyLine(p, count, x, y);
    if (count > 2) {
        const Target& t = CurrentTarget();
        long long ox = 0LL + x + t.orgX, oy = 0LL + y + t.orgY;
        int step = 0;
        LineTarget(p[count - 1].x + ox, p[count - 1].y + oy, p[0].x + ox, p[0].y + oy, step);
    }
}

void GUI_FillPolygon(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    const Target& t = CurrentTarget();
    int index = ColorIndex();
    long long ox = 0LL + x + t.orgX, oy = 0LL + y + t.orgY;
    if (WhollyOffTarget(p, count, ox, oy, 2)) return;
    long long minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min<long long>(minY, p[i].y);
        maxY = std::max<long long>(maxY, p[i].y);
    }
    // Only rows inside the target matter.
    minY = std::max(minY + oy, 0LL) - oy;
    maxY = std::min(maxY + oy, t.height - 1LL) - oy;
    // Even-odd scan conversion at pixel centres: concave outlines and holes come out right.
    // The edges are sorted by their first row and kept in an active list while the rows pass
    // through them, so that each row looks only at the edges that cross it. An edge crosses a
    // row at x = a.x + (row - a.y) (b.x - a.x) / (b.y - a.y), carried from row to row as a whole
    // number and a remainder, so that the first pixel at or right of a crossing and the last at
    // or left of the next one are exact.
    struct Edge {
        int lo, hi; // rows lo ... hi - 1 cross the edge
        GUI_POINT a;
        long long num, den;   // the crossing moves num / den (den > 0) from row to row
        long long whole, rem; // the crossing of the current row: whole + rem / den, 0 <= rem < den
        long long stepWhole, stepRem;
    };
    struct Crossing {
        long long whole, rem, den;
        bool operator<(const Crossing& o) const {
            return whole != o.whole ? whole < o.whole : rem * o.den < o.rem * den;
        }
    };
    auto floorDiv = [](long long n, long long d) { // d > 0
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    };
    static thread_local std::vector<Edge> edges;
    static thread_local std::vector<Edge*> active;
    static thread_local std::vector<Crossing> xs;
    edges.clear();
    active.clear();
    for (int i = 0; i < count; ++i) {
        const GUI_POINT& a = p[i];
        const GUI_POINT& b = p[(i + 1) % count];
        if (a.y == b.y) continue;
        int lo = std::min<int>(a.y, b.y), hi = std::max<int>(a.y, b.y);
        if (hi <= minY || lo > maxY) continue;
        const long long dx = b.x - a.x, dy = b.y - a.y;
        Edge e{lo, hi, a, dy > 0 ? dx : -dx, dy > 0 ? dy : -dy, 0, 0, 0, 0};
        e.stepWhole = floorDiv(e.num, e.den);
        e.stepRem = e.num - e.stepWhole * e.den;
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.lo < f.lo; });
    size_t next = 0;
    int firstEnd = INT_MAX; // the first row past an active edge
    for (long long row = minY; row <= maxY; ++row) {
        // Skip rows that no edge crosses.
        if (active.empty() && next < edges.size() && edges[next].lo > row) row = edges[next].lo;
        if (row > maxY) break;
        while (next < edges.size() && edges[next].lo <= row) {
            Edge& e = edges[next++];
            const long long n = (row - e.a.y) * e.num;
            e.whole = floorDiv(n, e.den);
            e.rem = n - e.whole * e.den;
            e.whole += e.a.x;
            active.push_back(&e);
            firstEnd = std::min(firstEnd, e.hi);
        }
        if (firstEnd <= row) {
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [row](const Edge* e) { return e->hi <= row; }),
                         active.end());
            firstEnd = INT_MAX;
            for (const Edge* e : active) firstEnd = std::min(firstEnd, e->hi);
        }
        if (active.empty()) {
            if (next >= edges.size()) break;
            continue;
        }
        xs.clear();
        for (Edge* e : active) {
            xs.push_back(Crossing{e->whole, e->rem, e->den});
            // On to the next row.
            e->whole += e->stepWhole;
            e->rem += e->stepRem;
            if (e->rem >= e->den) {
                e->rem -= e->den;
                ++e->whole;
            }
        }
        if (xs.size() > 16) {
            std::sort(xs.begin(), xs.end());
        } else {
            // Most rows cross two edges.
            for (size_t k = 1; k < xs.size(); ++k) {
                const Crossing c = xs[k];
                size_t j = k;
                for (; j > 0 && c < xs[j - 1]; --j) xs[j] = xs[j - 1];
                xs[j] = c;
            }
        }
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const long long xa = xs[k].whole + (xs[k].rem > 0 ? 1 : 0);
            const long long xb = xs[k + 1].whole;
            if (xa <= xb)
                FillSpan(static_cast<int>(row + oy), ClampCoord(xa + ox), ClampCoord(xb + ox),
                         index);
        }
    }
    // The outline belongs to the filled shape.
    int savedPen = GUI_SetPenSize(1);
    int savedStyle = GUI_SetLineStyle(GUI_LS_SOLID);
    GUI_DrawPolygon(p, count, x, y);
    GUI_SetPenSize(savedPen);
    GUI_SetLineStyle(savedStyle);
}

void GUI_RotatePolygon(GUI_POINT* dest, const GUI_POINT* src, int count, float angle) {
    if (!dest || !src) return;
    // Positive angles turn counter-clockwise as seen on the screen (y points down).
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    for (int i = 0; i < count; ++i) {
        double x = src[i].x, y = src[i].y;
        double nx = x * c + y * s;
        double ny = -x * s + y * c;
        dest[i].x = static_cast<I16>(Clamp16(std::lround(nx)));
        dest[i].y = static_cast<I16>(Clamp16(std::lround(ny)));
    }
}

void GUI_MagnifyPolygon(GUI_POINT* dest, const GUI_POINT* src, int count, int mag) {
    if (!dest || !src) return;
    for (int i = 0; i < count; ++i) {
        dest[i].x = static_cast<I16>(Clamp16(long(src[i].x) * mag));
        dest[i].y = static_cast<I16>(Clamp16(long(src[i].y) * mag));
    }
}

// Circles and ellipses.
namespace {

// The offsets d in [0, r] for which c + d or c - d lies in [lo, hi]: at most
// two intervals, so that a huge ellipse is walked only where it can be seen.
struct Offsets {
    long long from[2], to[2];
};
Offsets VisibleOffsets(long long c, long long r, long long lo, long long hi) {
    Offsets o{{std::max(lo - c, 0LL), std::max(c - hi, 0LL)},
              {std::min(hi - c, r), std::min(c - lo, r)}};
    // Where both intervals overlap, the second one only adds what the first lacks.
    if (o.from[1] <= o.to[0] && o.to[1] >= o.from[0]) {
        o.from[0] = std::min(o.from[0], o.from[1]);
        o.to[0] = std::max(o.to[0], o.to[1]);
        o.from[1] = 1;
        o.to[1] = 0;
    }
    return o;
}

void EllipseOutline(int xc, int yc, int rx, int ry) {
    const Target& t = CurrentTarget();
    long long cx = 0LL + xc + t.orgX, cy = 0LL + yc + t.orgY;
    int pen = Ctx().penSize, index = ColorIndex();
    if (rx <= 0 || ry <= 0) {
        Dot(cx, cy, pen, index);
        return;
    }
    // Walk the first quadrant and mirror it; both axes are stepped so that the
    // outline has no gaps for any ratio of the radii.
    auto plot4 = [&](long long dx, long long dy) {
        Dot(cx + dx, cy + dy, pen, index);
        Dot(cx - dx, cy + dy, pen, index);
        Dot(cx + dx, cy - dy, pen, index);
        Dot(cx - dx, cy - dy, pen, index);
    };
    double a = rx + 0.5, b = ry + 0.5;
    Offsets cols = VisibleOffsets(cx, rx, -pen, t.width + pen);
    for (int k = 0; k < 2; ++k) {
        for (long long dx = cols.from[k]; dx <= cols.to[k]; ++dx) {
            double v = 1.0 - (double(dx) * double(dx)) / (a * a);
            long long dy = std::llround(ry * std::sqrt(std::max(0.0, v)));
            plot4(dx, std::min<long long>(dy, ry));
        }
    }
    Offsets rows = VisibleOffsets(cy, ry, -pen, t.height + pen);
    for (int k = 0; k < 2; ++k) {
        for (long long dy = rows.from[k]; dy <= rows.to[k]; ++dy) {
            double v = 1.0 - (double(dy) * double(dy)) / (b * b);
            long long dx = std::llround(rx * std::sqrt(std::max(0.0, v)));
            plot4(std::min<long long>(dx, rx), dy);
        }
    }
}

void EllipseFill(int xc, int yc, int rx, int ry) {
    const Target& t = CurrentTarget();
    long long cx = 0LL + xc + t.orgX, cy = 0LL + yc + t.orgY;
    int index = ColorIndex();
    if (rx < 0 || ry < 0) return;
    double b = ry + 0.5;
    // Only the rows of the target.
    long long first = std::max(-static_cast<long long>(ry), -cy);
    long long last = std::min(static_cast<long long>(ry), t.height - 1 - cy);
    for (long long dy = first; dy <= last; ++dy) {
        double v = 1.0 - (double(dy) * double(dy)) / (b * b);
        long long dx = std::llround(rx * std::sqrt(std::max(0.0, v)));
        FillSpan(static_cast<int>(cy + dy), ClampCoord(cx - dx), ClampCoord(cx + dx), index);
    }
}

} // namespace

void GUI_DrawCircle(int x, int y, int r) {
    EllipseOutline(x, y, r, r);
}
void GUI_FillCircle(int x, int y, int r) {
    EllipseFill(x, y, r, r);
}
void GUI_DrawEllipse(int x, int y, int rx, int ry) {
    EllipseOutline(x, y, rx, ry);
}
void GUI_FillEllipse(int x, int y, int rx, int ry) {
    EllipseFill(x, y, rx, ry);
}

void GUI_DrawArc(int xc, int yc, int rx, int ry, int a0, int a1) {
    if (a1 < a0) return;
    if (0LL + a1 - a0 > 360) a1 = a0 + 360;
    const Target& t = CurrentTarget();
    long long cx = 0LL + xc + t.orgX, cy = 0LL + yc + t.orgY;
    int r = std::max(std::max(rx, ry), 1);
    // About one pixel of arc per step.
    double stepDeg = std::clamp(57.29578 / r, 0.05, 5.0);
    int n = std::max(1, static_cast<int>(std::ceil((a1 - a0) / stepDeg)));
    auto point = [&](int i, long long& px, long long& py) {
        double a = (a0 + (a1 - a0) * double(i) / n) * 3.14159265358979 / 180.0;
        px = cx + std::llround(rx * std::cos(a));
        py = cy - std::llround(ry * std::sin(a));
    };
    int step = 0;
    long long px, py;
    point(0, px, py);
    for (int i = 1; i <= n; ++i) {
        long long qx, qy;
        point(i, qx, qy);
        LineTarget(px, py, qx, qy, step);
        --step; // the joint pixel is shared by both segments
        px = qx;
        py = qy;
    }
}
