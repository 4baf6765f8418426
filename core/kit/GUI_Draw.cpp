// Lines, dots, circles, arcs and polygons.
#include "core/kit/KitCore.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kit;

namespace {

// A filled round dot of the pen size centred on a target pixel.
void Dot(int tx, int ty, int size, int index) {
    if (size <= 1) {
        PutPixel(tx, ty, index);
        return;
    }
    double r = size / 2.0;
    double c = (size - 1) / 2.0;
    int off = (size - 1) / 2;
    for (int j = 0; j < size; ++j) {
        double dy = j - c;
        int first = -1, last = -1;
        for (int i = 0; i < size; ++i) {
            double dx = i - c;
            if (dx * dx + dy * dy <= r * r + 0.25) {
                if (first < 0) first = i;
                last = i;
            }
        }
        if (first >= 0) FillSpan(ty - off + j, tx - off + first, tx - off + last, index);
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

// A line in target pixels with the current pen and style. `step` carries the
// dash phase from one segment to the next.
void LineTarget(int x0, int y0, int x1, int y1, int& step) {
    Context& c = Ctx();
    int index = ColorIndex();
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (StyleOn(c.lineStyle, step)) Dot(x0, y0, c.penSize, index);
        ++step;
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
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

int Clamp16(long v) {
    return static_cast<int>(std::clamp<long>(v, -32768, 32767));
}

} // namespace

void GUI_DrawPixel(int x, int y) {
    const Target& t = CurrentTarget();
    Dot(x + t.orgX, y + t.orgY, Ctx().penSize, ColorIndex());
}

void GUI_DrawPoint(int x, int y) {
    GUI_DrawPixel(x, y);
}

void GUI_DrawHLine(int y, int x0, int x1) {
    const Target& t = CurrentTarget();
    if (Ctx().lineStyle == GUI_LS_SOLID) {
        FillSpan(y + t.orgY, x0 + t.orgX, x1 + t.orgX, ColorIndex());
        return;
    }
    if (x1 < x0) std::swap(x0, x1);
    for (int x = x0, step = 0; x <= x1; ++x, ++step) {
        if (StyleOn(Ctx().lineStyle, step)) PutPixel(x + t.orgX, y + t.orgY, ColorIndex());
    }
}

void GUI_DrawVLine(int x, int y0, int y1) {
    const Target& t = CurrentTarget();
    if (y1 < y0) std::swap(y0, y1);
    for (int y = y0, step = 0; y <= y1; ++y, ++step) {
        if (StyleOn(Ctx().lineStyle, step)) PutPixel(x + t.orgX, y + t.orgY, ColorIndex());
    }
}

void GUI_DrawLine(int x0, int y0, int x1, int y1) {
    const Target& t = CurrentTarget();
    int step = 0;
    LineTarget(x0 + t.orgX, y0 + t.orgY, x1 + t.orgX, y1 + t.orgY, step);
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

void GUI_DrawPolyLine(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    const Target& t = CurrentTarget();
    int step = 0;
    for (int i = 1; i < count; ++i) {
        LineTarget(p[i - 1].x + x + t.orgX, p[i - 1].y + y + t.orgY, p[i].x + x + t.orgX,
                   p[i].y + y + t.orgY, step);
    }
    if (count == 1)
        LineTarget(p[0].x + x + t.orgX, p[0].y + y + t.orgY, p[0].x + x + t.orgX,
                   p[0].y + y + t.orgY, step);
}

void GUI_DrawPolygon(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    GUI_DrawPolyLine(p, count, x, y);
    if (count > 2) {
        const Target& t = CurrentTarget();
        int step = 0;
        LineTarget(p[count - 1].x + x + t.orgX, p[count - 1].y + y + t.orgY, p[0].x + x + t.orgX,
                   p[0].y + y + t.orgY, step);
    }
}

void GUI_FillPolygon(const GUI_POINT* p, int count, int x, int y) {
    if (!p || count < 1) return;
    const Target& t = CurrentTarget();
    int index = ColorIndex();
    int ox = x + t.orgX, oy = y + t.orgY;
    int minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min<int>(minY, p[i].y);
        maxY = std::max<int>(maxY, p[i].y);
    }
    // Only rows inside the target matter.
    minY = std::max(minY + oy, 0) - oy;
    maxY = std::min(maxY + oy, t.height - 1) - oy;
    std::vector<double> xs;
    // Even-odd scan conversion at pixel centres: concave outlines and holes
    // come out right.
    for (int row = minY; row <= maxY; ++row) {
        xs.clear();
        for (int i = 0; i < count; ++i) {
            const GUI_POINT& a = p[i];
            const GUI_POINT& b = p[(i + 1) % count];
            if (a.y == b.y) continue;
            int lo = std::min<int>(a.y, b.y), hi = std::max<int>(a.y, b.y);
            if (row < lo || row >= hi) continue;
            xs.push_back(a.x + double(row - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int xa = static_cast<int>(std::ceil(xs[k] - 1e-9));
            int xb = static_cast<int>(std::floor(xs[k + 1] + 1e-9));
            if (xa <= xb) FillSpan(row + oy, xa + ox, xb + ox, index);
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

void EllipseOutline(int xc, int yc, int rx, int ry) {
    const Target& t = CurrentTarget();
    int cx = xc + t.orgX, cy = yc + t.orgY;
    int pen = Ctx().penSize, index = ColorIndex();
    if (rx <= 0 || ry <= 0) {
        Dot(cx, cy, pen, index);
        return;
    }
    // Walk the first quadrant and mirror it; both axes are stepped so that the
    // outline has no gaps for any ratio of the radii.
    auto plot4 = [&](int dx, int dy) {
        Dot(cx + dx, cy + dy, pen, index);
        Dot(cx - dx, cy + dy, pen, index);
        Dot(cx + dx, cy - dy, pen, index);
        Dot(cx - dx, cy - dy, pen, index);
    };
    double a = rx + 0.5, b = ry + 0.5;
    for (int dx = 0; dx <= rx; ++dx) {
        double v = 1.0 - (dx * dx) / (a * a);
        int dy = static_cast<int>(std::lround(ry * std::sqrt(std::max(0.0, v)) - 0.0));
        dy = std::min(dy, ry);
        plot4(dx, dy);
    }
    for (int dy = 0; dy <= ry; ++dy) {
        double v = 1.0 - (dy * dy) / (b * b);
        int dx = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, v))));
        dx = std::min(dx, rx);
        plot4(dx, dy);
    }
}

void EllipseFill(int xc, int yc, int rx, int ry) {
    const Target& t = CurrentTarget();
    int cx = xc + t.orgX, cy = yc + t.orgY, index = ColorIndex();
    if (rx < 0 || ry < 0) return;
    double b = ry + 0.5;
    for (int dy = -ry; dy <= ry; ++dy) {
        double v = 1.0 - (dy * dy) / (b * b);
        int dx = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, v))));
        FillSpan(cy + dy, cx - dx, cx + dx, index);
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
    if (a1 - a0 > 360) a1 = a0 + 360;
    const Target& t = CurrentTarget();
    int cx = xc + t.orgX, cy = yc + t.orgY;
    int r = std::max(std::max(rx, ry), 1);
    // About one pixel of arc per step.
    double stepDeg = std::clamp(57.29578 / r, 0.05, 5.0);
    int n = std::max(1, static_cast<int>(std::ceil((a1 - a0) / stepDeg)));
    auto point = [&](int i, int& px, int& py) {
        double a = (a0 + (a1 - a0) * double(i) / n) * 3.14159265358979 / 180.0;
        px = cx + static_cast<int>(std::lround(rx * std::cos(a)));
        py = cy - static_cast<int>(std::lround(ry * std::sin(a)));
    };
    int step = 0, px, py;
    point(0, px, py);
    for (int i = 1; i <= n; ++i) {
        int qx, qy;
        point(i, qx, qy);
        LineTarget(px, py, qx, qy, step);
        --step; // the joint pixel is shared by both segments
        px = qx;
        py = qy;
    }
}
