// The window manager.
#include "core/kit/KitCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

using namespace kit;

namespace {

constexpr int kMaxHandles = 32768;

std::vector<std::unique_ptr<Window>> table(kMaxHandles);
// Deleted windows stay alive until no callback is running any more, so that a
// widget whose parent deletes it while it is notifying stays valid memory.
std::vector<std::unique_ptr<Window>> graveyard;
int deliverDepth = 0;
WM_HWIN nextHandle = 2;
WM_HWIN focus = 0;
std::deque<WM_KEY_INFO> keyQueue;

// Every change of the window tree (a window created, deleted, moved, resized, shown, hidden,
// raised, attached or detached, or its transparency changed) starts a new generation; what was
// worked out from the tree (the painting order, and each window's shown flag, rectangle inside
// its ancestors and visible region) holds for one generation.
unsigned long long treeGeneration = 1;
unsigned long long orderGeneration = 0;
std::vector<WM_HWIN> paintOrder;
// No shown window needs painting: known for this generation, until a window is invalidated.
bool idle = false;
unsigned long long idleGeneration = 0;

Rect ScreenRect() {
    return Rect{0, 0, LCD_XSIZE - 1, LCD_YSIZE - 1};
}

void BuildOrder(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return;
    w->orderIndex = static_cast<int>(paintOrder.size());
    paintOrder.push_back(h);
    for (WM_HWIN c : w->children) BuildOrder(c);
}

const std::vector<WM_HWIN>& PaintOrder() {
    if (orderGeneration != treeGeneration) {
        paintOrder.clear();
        BuildOrder(WM_HBKWIN);
        orderGeneration = treeGeneration;
    }
    return paintOrder;
}

// Works out, for this generation of the tree, whether the window is shown (it and every
// ancestor up to the desktop are visible) and its rectangle inside all its ancestors and the
// screen.
void Settle(const Window* w) {
    if (w->treeSeen == treeGeneration) return;
    const Window* p = w->handle == WM_HBKWIN ? nullptr : Find(w->parent);
    if (p) Settle(p);
    w->shown = (w->status & WM_SF_VISIBLE) && (w->handle == WM_HBKWIN || (p && p->shown));
    w->effective = Intersect(w->rect, p ? p->effective : ScreenRect());
    w->treeSeen = treeGeneration;
}

bool Shown(const Window* w) {
    Settle(w);
    return w->shown;
}

// The window's rectangle inside all its ancestors and the screen.
Rect Effective(const Window* w) {
    Settle(w);
    return w->effective;
}

// Marks the area of the window for repainting (the union of what was marked before and `r`).
void AddInvalid(Window* w, const Rect& r) {
    if (r.Empty()) return;
    w->invalid = Union(w->invalid, r);
    idle = false;
}

void ReleaseGraveyard() {
    if (deliverDepth == 0) graveyard.clear();
}

WM_HWIN AllocateHandle() {
    for (int tries = 0; tries < kMaxHandles; ++tries) {
        WM_HWIN h = nextHandle++;
        if (nextHandle >= kMaxHandles) nextHandle = 2;
        if (!table[h]) {
            bool buried =
                std::any_of(graveyard.begin(), graveyard.end(),
                            [h](const std::unique_ptr<Window>& w) { return w->handle == h; });
            if (!buried) return h;
        }
    }
    return 0;
}

void InsertChild(Window* parent, Window* child) {
    auto& c = parent->children;
    if (child->status & WM_SF_STAYONTOP) {
        c.push_back(child->handle);
        return;
    }
    auto it = std::find_if(c.begin(), c.end(), [](WM_HWIN h) {
        Window* s = Find(h);
        return s && (s->status & WM_SF_STAYONTOP);
    });
    c.insert(it, child->handle);
}

void Changed() {
    ++treeGeneration;
    InvalidateClipCache();
}

// The window's place in the painting order, or the order's end when it has none.
std::vector<WM_HWIN>::const_iterator PlaceInOrder(const Window* w) {
    const std::vector<WM_HWIN>& order = PaintOrder();
    const int i = w->orderIndex;
    if (i >= 0 && i < static_cast<int>(order.size()) && order[static_cast<size_t>(i)] == w->handle)
        return order.begin() + i;
    return std::find(order.begin(), order.end(), w->handle);
}

void InvalidateScreen(const Rect& r) {
    if (r.Empty()) return;
    GUI_RECT a{static_cast<I16>(r.x0), static_cast<I16>(r.y0), static_cast<I16>(r.x1),
               static_cast<I16>(r.y1)};
    WM_InvalidateArea(&a);
}

void InvalidateSubtree(Window* w) {
    w->invalid = Effective(w);
    if (!w->invalid.Empty()) idle = false;
    for (WM_HWIN c : w->children) {
        if (Window* cw = Find(c)) InvalidateSubtree(cw);
    }
}

void MoveSubtree(Window* w, int dx, int dy) {
    w->rect.x0 += dx;
    w->rect.x1 += dx;
    w->rect.y0 += dy;
    w->rect.y1 += dy;
    for (DrawnString& s : w->strings) {
        s.rect.x0 += dx;
        s.rect.x1 += dx;
        s.rect.y0 += dy;
        s.rect.y1 += dy;
    }
    if (!w->invalid.Empty()) {
        w->invalid.x0 += dx;
        w->invalid.x1 += dx;
        w->invalid.y0 += dy;
        w->invalid.y1 += dy;
    }
    for (WM_HWIN c : w->children) {
        if (Window* cw = Find(c)) MoveSubtree(cw, dx, dy);
    }
}

void PaintWindow(Window* w) {
    Rect area = w->invalid;
    w->invalid = Rect{};
    if (area.Empty() || !Shown(w)) return;
    Context saved = Ctx();
    Context& c = Ctx();
    c.selected = w->handle;
    c.memdev = 0;
    c.userClipSet = false;
    c.paintWin = w->handle;
    c.paintClip = area;
    InvalidateClipCache();
    // The window redraws this area: what it drew there before is gone.
    std::vector<Rect> region;
    for (const Rect& r : VisibleRegion(w->handle)) {
        Rect x = Intersect(r, area);
        if (!x.Empty()) region.push_back(x);
    }
    if (!region.empty()) {
        ForgetStringsIn(region);
        // Transparent windows painted later over this area are drawn over again
        // (the area may be larger than what was invalidated above them).
        const std::vector<WM_HWIN>& order = PaintOrder();
        auto it = PlaceInOrder(w);
        if (it != order.end()) {
            for (++it; it != order.end(); ++it) {
                Window* o = Find(*it);
                if (!o || !(o->status & WM_SF_HASTRANS) || !Shown(o)) continue;
                AddInvalid(o, Intersect(area, Effective(o)));
            }
        }
        WM_MESSAGE msg{};
        msg.MsgId = WM_PAINT;
        msg.hWin = w->handle;
        Deliver(w, &msg);
    }
    Ctx() = saved;
    InvalidateClipCache();
}

void DeleteTree(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || w->deleting) return;
    w->deleting = true;
    while (!w->children.empty()) {
        WM_HWIN c = w->children.back();
        DeleteTree(c);
        std::erase(w->children, c);
    }
    WM_MESSAGE msg{};
    msg.MsgId = WM_DELETE;
    msg.hWin = h;
    Deliver(w, &msg);
    if (focus == h) focus = 0;
    if (Ctx().selected == h) Ctx().selected = WM_HBKWIN;
    if (Ctx().paintWin == h) Ctx().paintWin = 0;
    graveyard.push_back(std::move(table[h]));
    // The window is gone from the tree for whatever the callbacks of the windows deleted after
    // it draw or ask.
    Changed();
}

// Whether some of `r` (screen pixels) lies under an opaque window painted after `w`: one that
// hides what `w` shows there. With `children` false, w's own descendants (drawn over it as part
// of what it shows) do not count.
bool CoveredAbove(const Window* w, const Rect& r, bool children) {
    if (r.Empty()) return false;
    const std::vector<WM_HWIN>& order = PaintOrder();
    auto it = std::find(order.begin(), order.end(), w->handle);
    if (it == order.end()) return false;
    for (++it; it != order.end(); ++it) {
        const Window* o = Find(*it);
        if (!o || (o->status & WM_SF_HASTRANS) || !Shown(o)) continue;
        if (Intersect(Effective(o), r).Empty()) continue;
        if (!children) {
            bool descendant = false;
            for (const Window* a = Find(o->parent); a && !descendant; a = Find(a->parent))
                descendant = a == w;
            if (descendant) continue;
        }
        return true;
    }
    return false;
}

void DumpWindow(Window* w, void* ctx) {
    std::string& out = *static_cast<std::string*>(ctx);
    const char* kind = w->widget ? w->widget->Kind() : (w->handle == WM_HBKWIN ? "DESKTOP" : "WM");
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s h=%d id=0x%X rect=%d,%d,%d,%d", kind, w->handle, w->id,
                  w->rect.x0, w->rect.y0, w->rect.x1, w->rect.y1);
    out += buf;
    if (w->handle == focus) out += " focus";
    if (!w->enabled) out += " disabled";
    if (w->widget) w->widget->Dump(out);
    const Rect shown = Effective(w);
    // A window partly or wholly under another one (not its own children) is marked, and so is
    // each string of it whose ink another window (its children included) covers in part.
    if (CoveredAbove(w, shown, false)) out += " covered";
    out += '\n';
    for (const DrawnString& s : w->strings) {
        std::snprintf(buf, sizeof buf, "  draw at %d,%d w=%d ", s.rect.x0, s.rect.y0,
                      s.rect.x1 - s.rect.x0 + 1);
        out += buf;
        out += QuoteLatin1(s.text.c_str());
        if (s.clipped) out += " clipped";
        if (CoveredAbove(w, Intersect(s.ink.Empty() ? s.rect : s.ink, shown), true))
            out += " covered";
        out += '\n';
    }
}

} // namespace

namespace kit {

Window* Find(WM_HWIN h) {
    if (h <= 0 || h >= kMaxHandles) return nullptr;
    return table[h].get();
}

void Deliver(Window* w, WM_MESSAGE* msg) {
    if (!w) return;
    msg->hWin = w->handle;
    WM_CALLBACK* cb = w->cb;
    ++deliverDepth;
    if (cb) {
        cb(msg);
    } else {
        WM_DefaultProc(msg);
    }
    --deliverDepth;
    ReleaseGraveyard();
}

WidgetObj* GetWidget(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) {
        // A window being deleted may still ask for its own data.
        for (auto& g : graveyard) {
            if (g->handle == h) return g->widget.get();
        }
        return nullptr;
    }
    return w->widget.get();
}

void SetWidget(WM_HWIN h, std::unique_ptr<WidgetObj> obj) {
    if (Window* w = Find(h)) w->widget = std::move(obj);
}

void TreeChanged() {
    Changed();
}

Rect EffectiveRect(WM_HWIN h) {
    Window* w = Find(h);
    return w ? Effective(w) : Rect{};
}

const std::vector<Rect>& VisibleRegion(WM_HWIN h) {
    static const std::vector<Rect> none;
    Window* w = Find(h);
    if (!w || !Shown(w)) return none;
    if (w->regionSeen == treeGeneration) return w->visible;
    std::vector<Rect>& region = w->visible;
    region.clear();
    w->regionSeen = treeGeneration;
    Rect base = Effective(w);
    if (base.Empty()) return region;
    region.push_back(base);
    const std::vector<WM_HWIN>& order = PaintOrder();
    auto it = PlaceInOrder(w);
    if (it == order.end()) return region;
    static std::vector<Rect> next;
    for (++it; it != order.end() && !region.empty(); ++it) {
        Window* o = Find(*it);
        if (!o || (o->status & WM_SF_HASTRANS) || !Shown(o)) continue;
        Rect cut = Effective(o);
        if (cut.Empty() || Intersect(cut, base).Empty()) continue;
        next.clear();
        for (const Rect& r : region) Subtract(r, cut, next);
        region.swap(next);
    }
    return region;
}

void WMReset() {
    // Deliver no messages: a reset throws the whole tree away.
    for (auto& w : table) w.reset();
    graveyard.clear();
    deliverDepth = 0;
    nextHandle = 2;
    focus = 0;
    keyQueue.clear();
    auto desk = std::make_unique<Window>();
    desk->handle = WM_HBKWIN;
    desk->rect = ScreenRect();
    desk->status = WM_SF_VISIBLE;
    table[WM_HBKWIN] = std::move(desk);
    Changed();
}

bool WMHasWork() {
    if (!keyQueue.empty()) return true;
    // Nothing was invalidated and the tree is the same since no shown window needed painting.
    if (idle && idleGeneration == treeGeneration) return false;
    for (WM_HWIN h : PaintOrder()) {
        Window* w = Find(h);
        if (w && !w->invalid.Empty() && Shown(w)) return true;
    }
    idle = true;
    idleGeneration = treeGeneration;
    return false;
}

int WMExecOnce() {
    int did = 0;
    while (!keyQueue.empty()) {
        WM_KEY_INFO k = keyQueue.front();
        keyQueue.pop_front();
        GUI_SendKeyMsg(k.Key, k.PressedCnt);
        did = 1;
    }
    // Copy the order: painting may create or delete windows.
    std::vector<WM_HWIN> order = PaintOrder();
    for (WM_HWIN h : order) {
        Window* w = Find(h);
        if (!w || w->invalid.Empty()) continue;
        if (!Shown(w)) {
            w->invalid = Rect{};
            continue;
        }
        PaintWindow(w);
        did = 1;
    }
    return did;
}

void WMForEachVisible(void (*fn)(Window* w, void* ctx), void* ctx) {
    std::vector<WM_HWIN> order = PaintOrder();
    for (WM_HWIN h : order) {
        Window* w = Find(h);
        if (w && Shown(w)) fn(w, ctx);
    }
}

} // namespace kit

// Creation and deletion.
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN parent, U32 flags,
                               WM_CALLBACK* cb, int numExtraBytes) {
    bool unattached = parent == WM_UNATTACHED;
    Window* p = unattached ? nullptr : Find(parent ? parent : WM_HBKWIN);
    if (!p && !unattached) return 0;
    WM_HWIN h = AllocateHandle();
    if (!h) return 0;
    auto w = std::make_unique<Window>();
    w->handle = h;
    w->parent = p ? p->handle : 0;
    xSize = std::max(xSize, 0);
    ySize = std::max(ySize, 0);
    int px = p ? p->rect.x0 : 0, py = p ? p->rect.y0 : 0;
    w->rect = Rect{px + x0, py + y0, px + x0 + xSize - 1, py + y0 + ySize - 1};
    w->cb = cb;
    w->status = (flags & WM_CF_SHOW ? WM_SF_VISIBLE : 0) |
                (flags & WM_CF_HASTRANS ? WM_SF_HASTRANS : 0) |
                (flags & WM_CF_STAYONTOP ? WM_SF_STAYONTOP : 0);
    if (numExtraBytes > 0)
        w->userData.assign(static_cast<size_t>(std::min(numExtraBytes, 4096)), 0);
    Window* raw = w.get();
    table[h] = std::move(w);
    if (p) InsertChild(p, raw);
    Changed();
    WM_MESSAGE msg{};
    msg.MsgId = WM_CREATE;
    Deliver(raw, &msg);
    if (Find(h) && (Find(h)->status & WM_SF_VISIBLE)) WM_InvalidateWindow(h);
    return Find(h) ? h : 0;
}

WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 flags, WM_CALLBACK* cb,
                        int numExtraBytes) {
    return WM_CreateWindowAsChild(x0, y0, xSize, ySize, WM_HBKWIN, flags, cb, numExtraBytes);
}

void WM_DeleteWindow(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || h == WM_HBKWIN || w->deleting) return;
    Rect old = Shown(w) ? Effective(w) : Rect{};
    WM_HWIN parent = w->parent;
    DeleteTree(h);
    if (Window* p = Find(parent)) std::erase(p->children, h);
    Changed();
    InvalidateScreen(old);
    ReleaseGraveyard();
}

int WM_IsWindow(WM_HWIN h) {
    return Find(h) ? 1 : 0;
}

// Visibility, order and geometry.
void WM_ShowWindow(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || (w->status & WM_SF_VISIBLE)) return;
    w->status |= WM_SF_VISIBLE;
    Changed();
    if (Shown(w)) InvalidateSubtree(w);
}

void WM_HideWindow(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || !(w->status & WM_SF_VISIBLE) || h == WM_HBKWIN) return;
    Rect old = Shown(w) ? Effective(w) : Rect{};
    w->status &= ~WM_SF_VISIBLE;
    Changed();
    InvalidateScreen(old);
}

int WM_IsVisible(WM_HWIN h) {
    Window* w = Find(h);
    return w && Shown(w) ? 1 : 0;
}

void WM_BringToTop(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return;
    Window* p = Find(w->parent);
    if (!p) return;
    std::erase(p->children, h);
    InsertChild(p, w);
    Changed();
    if (Shown(w)) InvalidateSubtree(w);
}

void WM_SetStayOnTop(WM_HWIN h, int onTop) {
    Window* w = Find(h);
    if (!w) return;
    if (onTop) {
        w->status |= WM_SF_STAYONTOP;
    } else {
        w->status &= ~WM_SF_STAYONTOP;
    }
    WM_BringToTop(h);
}

void WM_SetHasTrans(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || (w->status & WM_SF_HASTRANS)) return;
    w->status |= WM_SF_HASTRANS;
    Changed();
    WM_InvalidateWindow(h);
}

void WM_ClrHasTrans(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || !(w->status & WM_SF_HASTRANS)) return;
    w->status &= ~WM_SF_HASTRANS;
    Changed();
    WM_InvalidateWindow(h);
}

void WM_MoveWindow(WM_HWIN h, int dx, int dy) {
    Window* w = Find(h);
    if (!w || h == WM_HBKWIN || (dx == 0 && dy == 0)) return;
    Rect old = Shown(w) ? Effective(w) : Rect{};
    MoveSubtree(w, dx, dy);
    Changed();
    InvalidateScreen(old);
    if (Shown(w)) InvalidateSubtree(w);
    WM_MESSAGE msg{};
    msg.MsgId = WM_MOVE;
    Deliver(w, &msg);
}

void WM_MoveTo(WM_HWIN h, int x, int y) {
    Window* w = Find(h);
    if (!w) return;
    Window* p = Find(w->parent);
    int px = p ? p->rect.x0 : 0, py = p ? p->rect.y0 : 0;
    WM_MoveWindow(h, px + x - w->rect.x0, py + y - w->rect.y0);
}

void WM_SetSize(WM_HWIN h, int xSize, int ySize) {
    Window* w = Find(h);
    if (!w || h == WM_HBKWIN) return;
    Rect old = Shown(w) ? Effective(w) : Rect{};
    w->rect.x1 = w->rect.x0 + std::max(xSize, 0) - 1;
    w->rect.y1 = w->rect.y0 + std::max(ySize, 0) - 1;
    Changed();
    InvalidateScreen(old);
    if (Shown(w)) InvalidateSubtree(w);
    WM_MESSAGE msg{};
    msg.MsgId = WM_SIZE;
    Deliver(w, &msg);
}

int WM_GetWindowOrgX(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->rect.x0 : 0;
}
int WM_GetWindowOrgY(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->rect.y0 : 0;
}
int WM_GetWindowSizeX(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->rect.x1 - w->rect.x0 + 1 : 0;
}
int WM_GetWindowSizeY(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->rect.y1 - w->rect.y0 + 1 : 0;
}
int WM_GetXSize(WM_HWIN h) {
    return WM_GetWindowSizeX(h);
}
int WM_GetYSize(WM_HWIN h) {
    return WM_GetWindowSizeY(h);
}

void WM_GetWindowRectEx(WM_HWIN h, GUI_RECT* r) {
    Window* w = Find(h);
    if (!r) return;
    Rect x = w ? w->rect : Rect{};
    *r = GUI_RECT{static_cast<I16>(x.x0), static_cast<I16>(x.y0), static_cast<I16>(x.x1),
                  static_cast<I16>(x.y1)};
}

void WM_GetClientRectEx(WM_HWIN h, GUI_RECT* r) {
    if (!r) return;
    *r = GUI_RECT{0, 0, static_cast<I16>(WM_GetWindowSizeX(h) - 1),
                  static_cast<I16>(WM_GetWindowSizeY(h) - 1)};
}

void WM_GetClientRect(GUI_RECT* r) {
    WM_GetClientRectEx(Ctx().selected, r);
}

U32 WM_GetStatus(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return 0;
    return w->status | (w->enabled ? 0 : WM_SF_DISABLED);
}

// The tree.
WM_HWIN WM_GetParent(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->parent : 0;
}

WM_HWIN WM_GetFirstChild(WM_HWIN h) {
    Window* w = Find(h);
    return w && !w->children.empty() ? w->children.front() : 0;
}

WM_HWIN WM_GetNextSibling(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return 0;
    Window* p = Find(w->parent);
    if (!p) return 0;
    auto it = std::find(p->children.begin(), p->children.end(), h);
    if (it == p->children.end() || ++it == p->children.end()) return 0;
    return *it;
}

WM_HWIN WM_GetDesktopWindow(void) {
    return WM_HBKWIN;
}

static void Reattach(WM_HWIN h, WM_HWIN parent, bool at, int x, int y) {
    Window* w = Find(h);
    Window* p = Find(parent ? parent : WM_HBKWIN);
    if (!w || !p || h == WM_HBKWIN) return;
    // A window cannot become its own descendant.
    for (Window* a = p; a; a = Find(a->parent)) {
        if (a == w) return;
    }
    Window* old = Find(w->parent);
    Rect before = Shown(w) ? Effective(w) : Rect{};
    int relX = at ? x : w->rect.x0 - (old ? old->rect.x0 : 0);
    int relY = at ? y : w->rect.y0 - (old ? old->rect.y0 : 0);
    if (old) std::erase(old->children, h);
    w->parent = p->handle;
    InsertChild(p, w);
    MoveSubtree(w, p->rect.x0 + relX - w->rect.x0, p->rect.y0 + relY - w->rect.y0);
    Changed();
    InvalidateScreen(before);
    if (Shown(w)) InvalidateSubtree(w);
}

void WM_AttachWindow(WM_HWIN h, WM_HWIN parent) {
    Reattach(h, parent, false, 0, 0);
}

void WM_AttachWindowAt(WM_HWIN h, WM_HWIN parent, int x, int y) {
    Reattach(h, parent, true, x, y);
}

void WM_DetachWindow(WM_HWIN h) {
    Window* w = Find(h);
    if (!w || h == WM_HBKWIN || !w->parent) return;
    Rect before = Shown(w) ? Effective(w) : Rect{};
    if (Window* old = Find(w->parent)) std::erase(old->children, h);
    w->parent = 0;
    Changed();
    InvalidateScreen(before);
}

WM_HWIN WM_GetClientWindow(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return 0;
    WM_MESSAGE msg{};
    msg.MsgId = WM_GET_CLIENT_WINDOW;
    Deliver(w, &msg);
    return msg.Data.v && Find(msg.Data.v) ? msg.Data.v : h;
}

WM_HWIN WM_GetDialogItem(WM_HWIN dialog, int id) {
    Window* w = Find(dialog);
    if (!w) return 0;
    for (WM_HWIN c : w->children) {
        Window* cw = Find(c);
        if (!cw) continue;
        if (cw->id == id) return c;
    }
    for (WM_HWIN c : w->children) {
        if (WM_HWIN found = WM_GetDialogItem(c, id)) return found;
    }
    return 0;
}

int WM_GetId(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->id : 0;
}

void WM_SetId(WM_HWIN h, int id) {
    if (Window* w = Find(h)) w->id = id;
}

// Drawing target.
WM_HWIN WM_SelectWindow(WM_HWIN h) {
    WM_HWIN old = Ctx().selected;
    Ctx().selected = Find(h) ? h : WM_HBKWIN;
    Ctx().userClipSet = false;
    InvalidateClipCache();
    return old;
}

WM_HWIN WM_GetActiveWindow(void) {
    return Ctx().selected;
}

// Repainting.
void WM_InvalidateRect(WM_HWIN h, const GUI_RECT* r) {
    Window* w = Find(h);
    if (!w) return;
    Rect area = Effective(w);
    if (r) {
        area = Intersect(area, Rect{w->rect.x0 + r->x0, w->rect.y0 + r->y0, w->rect.x0 + r->x1,
                                    w->rect.y0 + r->y1});
    }
    if (area.Empty()) return;
    if (w->status & WM_SF_HASTRANS) {
        // What lies below shows through: it is repainted first.
        InvalidateScreen(area);
        return;
    }
    AddInvalid(w, area);
    // Transparent descendants are painted over the repainted area again.
    std::vector<Window*> stack;
    for (WM_HWIN c : w->children) stack.push_back(Find(c));
    while (!stack.empty()) {
        Window* c = stack.back();
        stack.pop_back();
        if (!c) continue;
        if (c->status & WM_SF_HASTRANS) {
            AddInvalid(c, Intersect(area, Effective(c)));
            for (WM_HWIN g : c->children) stack.push_back(Find(g));
        }
    }
}

void WM_InvalidateWindow(WM_HWIN h) {
    WM_InvalidateRect(h, nullptr);
}

void WM_InvalidateArea(const GUI_RECT* r) {
    if (!r) return;
    Rect area = Intersect(Rect{r->x0, r->y0, r->x1, r->y1}, ScreenRect());
    if (area.Empty()) return;
    for (WM_HWIN h : PaintOrder()) {
        Window* w = Find(h);
        if (!w || !Shown(w)) continue;
        AddInvalid(w, Intersect(area, Effective(w)));
    }
}

void WM_Paint(WM_HWIN h) {
    Window* w = Find(h);
    if (!w) return;
    AddInvalid(w, Effective(w));
    PaintWindow(w);
    Publish();
}

int WM_Exec1(void) {
    return WMExecOnce();
}

int WM_Exec(void) {
    int did = 0;
    for (int round = 0; round < 16 && WMHasWork(); ++round) did |= WMExecOnce();
    return did;
}

// Messages.
void WM_SendMessage(WM_HWIN h, WM_MESSAGE* msg) {
    Window* w = Find(h);
    if (!w || !msg) return;
    Deliver(w, msg);
}

void WM_SendMessageNoPara(WM_HWIN h, int msgId) {
    WM_MESSAGE msg{};
    msg.MsgId = msgId;
    WM_SendMessage(h, &msg);
}

void WM_SendToParent(WM_HWIN h, WM_MESSAGE* msg) {
    Window* w = Find(h);
    if (!w || !msg) return;
    msg->hWinSrc = h;
    WM_SendMessage(w->parent, msg);
}

void WM_NotifyParent(WM_HWIN h, int notification) {
    WM_MESSAGE msg{};
    msg.MsgId = WM_NOTIFY_PARENT;
    msg.Data.v = notification;
    WM_SendToParent(h, &msg);
}

void WM_DefaultProc(WM_MESSAGE* msg) {
    if (!msg) return;
    switch (msg->MsgId) {
    case WM_KEY: {
        // Keys that nobody handles travel up to the parent.
        Window* w = Find(msg->hWin);
        if (w && w->parent) WM_SendMessage(w->parent, msg);
        break;
    }
    case WM_GET_ID: {
        Window* w = Find(msg->hWin);
        msg->Data.v = w ? w->id : 0;
        break;
    }
    default: break;
    }
}

WM_CALLBACK* WM_SetCallback(WM_HWIN h, WM_CALLBACK* cb) {
    Window* w = Find(h);
    if (!w) return nullptr;
    WM_CALLBACK* old = w->cb;
    w->cb = cb;
    WM_InvalidateWindow(h);
    return old;
}

WM_CALLBACK* WM_GetCallback(WM_HWIN h) {
    Window* w = Find(h);
    return w ? w->cb : nullptr;
}

int WM_GetUserData(WM_HWIN h, void* dest, int size) {
    Window* w = Find(h);
    if (!w || !dest || size <= 0) return 0;
    int n = std::min(size, static_cast<int>(w->userData.size()));
    std::memcpy(dest, w->userData.data(), static_cast<size_t>(n));
    return n;
}

int WM_SetUserData(WM_HWIN h, const void* src, int size) {
    Window* w = Find(h);
    if (!w || !src || size <= 0) return 0;
    int n = std::min(size, static_cast<int>(w->userData.size()));
    std::memcpy(w->userData.data(), src, static_cast<size_t>(n));
    return n;
}

// Focus.
WM_HWIN WM_SetFocus(WM_HWIN h) {
    if (!Find(h)) return 1;
    if (focus == h) return 0;
    WM_HWIN old = focus;
    focus = h;
    if (Window* o = Find(old)) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_SET_FOCUS;
        msg.Data.v = 0;
        Deliver(o, &msg);
    }
    if (Window* n = Find(h)) {
        WM_MESSAGE msg{};
        msg.MsgId = WM_SET_FOCUS;
        msg.Data.v = 1;
        Deliver(n, &msg);
    }
    return 0;
}

WM_HWIN WM_GetFocussedWindow(void) {
    return Find(focus) ? focus : 0;
}
int WM_HasFocus(WM_HWIN h) {
    return h && h == focus ? 1 : 0;
}

static void FocusSibling(WM_HWIN parent, int dir) {
    Window* p = Find(parent);
    if (!p || p->children.empty()) return;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), focus);
    int n = static_cast<int>(c.size());
    int i = it == c.end() ? (dir > 0 ? -1 : 0) : static_cast<int>(it - c.begin());
    WM_SetFocus(c[static_cast<size_t>(((i + dir) % n + n) % n)]);
}
void WM_SetFocusOnNextChild(WM_HWIN parent) {
    FocusSibling(parent, 1);
}
void WM_SetFocusOnPrevChild(WM_HWIN parent) {
    FocusSibling(parent, -1);
}

void WM_EnableWindow(WM_HWIN h) {
    if (Window* w = Find(h)) {
        w->enabled = true;
        WM_InvalidateWindow(h);
    }
}
void WM_DisableWindow(WM_HWIN h) {
    if (Window* w = Find(h)) {
        w->enabled = false;
        WM_InvalidateWindow(h);
    }
}
int WM_IsEnabled(WM_HWIN h) {
    Window* w = Find(h);
    return w && w->enabled ? 1 : 0;
}

// Keys.
int GUI_SendKeyMsg(int key, int pressed) {
    Window* w = Find(focus);
    if (!w) return 0;
    WM_KEY_INFO info{key, pressed};
    WM_MESSAGE msg{};
    msg.MsgId = WM_KEY;
    msg.Data.p = &info;
    Deliver(w, &msg);
    return 1;
}

void GUI_StoreKeyMsg(int key, int pressed) {
    if (keyQueue.size() < 64) keyQueue.push_back(WM_KEY_INFO{key, pressed});
}

std::string WM_DumpScreen(void) {
    std::string out;
    WMForEachVisible(DumpWindow, &out);
    return out;
}

std::vector<WM_DRAWN_TEXT> WM_GetDrawnTexts(void) {
    std::vector<WM_DRAWN_TEXT> all;
    WMForEachVisible(
        [](Window* w, void* ctx) {
            auto& out = *static_cast<std::vector<WM_DRAWN_TEXT>*>(ctx);
            const char* kind =
                w->widget ? w->widget->Kind() : (w->handle == WM_HBKWIN ? "DESKTOP" : "WM");
            for (const DrawnString& s : w->strings) {
                WM_DRAWN_TEXT t;
                t.hWin = w->handle;
                t.id = w->id;
                t.kind = kind;
                t.text = s.text;
                t.x = s.rect.x0;
                t.y = s.rect.y0;
                t.width = s.rect.x1 - s.rect.x0 + 1;
                t.height = s.rect.y1 - s.rect.y0 + 1;
                t.inkWidth = s.ink.Empty() ? 0 : s.ink.x1 - s.ink.x0 + 1;
                t.inkHeight = s.ink.Empty() ? 0 : s.ink.y1 - s.ink.y0 + 1;
                t.clientX0 = s.client.x0;
                t.clientY0 = s.client.y0;
                t.clientX1 = s.client.x1;
                t.clientY1 = s.client.y1;
                t.clipped = s.clipped;
                out.push_back(std::move(t));
            }
        },
        &all);
    return all;
}
