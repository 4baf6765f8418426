// Shared by the widget tests: a fresh kit on a virtual clock, and a parent
// window that records the notifications and keys that reach it.
#pragma once

#include "core/kit/DIALOG.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgettest {

// What reached the recording parent: "n<code>" for a notification from a
// child (with "@<id>" when the child's id is not 0), "k<key>" for a key press.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

inline void RecordingParent(WM_MESSAGE* m) {
    switch (m->MsgId) {
    case WM_PAINT:
        GUI_SetBkColor(GUI_WHITE);
        GUI_Clear();
        return;
    case WM_NOTIFY_PARENT: {
        std::string e = "n" + std::to_string(m->Data.v);
        if (int id = WM_GetId(m->hWinSrc)) e += "@" + std::to_string(id);
        Journal().push_back(e);
        return;
    }
    case WM_KEY: {
        const auto* k = static_cast<const WM_KEY_INFO*>(m->Data.p);
        if (k->PressedCnt > 0) Journal().push_back("k" + std::to_string(k->Key));
        return;
    }
    default: WM_DefaultProc(m);
    }
}

inline int& Clock() {
    static int now = 0;
    return now;
}
inline int ClockTime() {
    return Clock();
}
inline void ClockDelay(int ms) {
    Clock() += ms;
}

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GUI_X_SetTimeBase(&virtualTime);
        GUI_Init();
        Journal().clear();
        parent = WM_CreateWindow(0, 0, 640, 240, WM_CF_SHOW, RecordingParent, 0);
    }
    void TearDown() override { GUI_X_SetTimeBase(nullptr); }

    // Sends a key press (and, for a stroke, its release) to the focused window.
    static void Press(int key) { GUI_SendKeyMsg(key, 1); }
    static void Release(int key) { GUI_SendKeyMsg(key, 0); }
    static void Stroke(int key) {
        Press(key);
        Release(key);
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> j = Journal();
        Journal().clear();
        return j;
    }
    static bool DumpHas(const std::string& s) {
        return WM_DumpScreen().find(s) != std::string::npos;
    }
    // A draw line of the dump: the string `quoted` (with its quotes) drawn with its box's
    // top-left at (x, y), whatever its width.
    static bool DumpHasDraw(int x, int y, const std::string& quoted) {
        const std::string dump = WM_DumpScreen();
        const std::string at = "draw at " + std::to_string(x) + "," + std::to_string(y) + " w=";
        for (size_t pos = dump.find(at); pos != std::string::npos; pos = dump.find(at, pos + 1)) {
            size_t end = pos + at.size();
            while (end < dump.size() && dump[end] >= '0' && dump[end] <= '9') ++end;
            if (dump.compare(end, quoted.size() + 1, " " + quoted) == 0) return true;
        }
        return false;
    }

    WM_HWIN parent = 0;
    GUI_TIMEBASE virtualTime{ClockTime, ClockDelay};
};

using Events = std::vector<std::string>;

} // namespace widgettest
