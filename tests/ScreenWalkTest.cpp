// Every text fits: the unit is walked through the keys over every screen a pilot can reach (the
// main page in each navigation mode with the target list open, the map's zoom list and airspace
// information, every page of the three menu sets with each drop-down opened, the keyboard, the
// task editor in edit mode, the task manager, every message and question) with data that holds
// the longest names the unit keeps, and every string the kit drew cut by its window is listed
// with its screen, its window, its text and the width it needed and had.
#include "config/CompassCalibration.h"
#include "config/Menu.h"
#include "config/Settings.h"
#include "core/kit/DIALOG.h"
#include "core/kit/WM.h"
#include "map/view/MapView.h"
#include "task/TaskEditor.h"
#include "task/TaskMonitor.h"
#include "task/TaskZone.h"
#include "task/pages/TaskPage.h"
#include "tests/Golden.h"
#include "tests/KeyScript.h"
#include "ui/Format.h"
#include "ui/MainPage.h"
#include "ui/MessageBox.h"
#include "ui/NavBox.h"
#include "ui/SoftKeys.h"
#include "waypoints/PointEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using keyscript::Driver;

// The cut draws found, each once with the first screen it was seen on, and how many per screen.
std::vector<std::string> cuts;
std::map<std::string, int> cutsPerScreen;
std::vector<std::string> screens;

std::string Utf8(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool Inside(WM_HWIN h, WM_HWIN root) {
    for (; h; h = WM_GetParent(h))
        if (h == root) return true;
    return false;
}

// With NX_WALK_DIR set, each screen's picture and dump are written there, to look at.
void Keep(const std::string& screen) {
    const char* dir = std::getenv("NX_WALK_DIR");
    if (!dir || !*dir) return;
    std::string name = std::to_string(screens.size()) + "-";
    for (char c : screen) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    const std::string path = std::string(dir) + "/" + name;
    frame::WriteLcdPng(path + ".png", golden::Screen().data());
    std::ofstream(path + ".txt") << WM_DumpScreen();
}

// Lists the cut draws of the screen (only those of the window `only` and its children, if given).
void Look(const std::string& screen, WM_HWIN only = 0) {
    screens.push_back(screen);
    Keep(screen);
    static std::map<std::string, bool> seen;
    if (screens.size() == 1) seen.clear();
    for (const WM_DRAWN_TEXT& t : WM_GetDrawnTexts()) {
        if (!t.clipped || (only && !Inside(t.hWin, only))) continue;
        // The map is a window onto a larger canvas: a name running past the canvas's edge is
        // whole on the map the pilot pans over, and the map's own names test sees to its names.
        if (MapWindow() && Inside(t.hWin, MapWindow())) continue;
        ++cutsPerScreen[screen];
        char line[300];
        std::snprintf(line, sizeof line, "%s id=0x%X \"%s\" needs %d px, has %d px", t.kind, t.id,
                      Utf8(t.text).c_str(), t.inkWidth, t.clientX1 - t.clientX0 + 1);
        std::string s = line;
        if (t.inkWidth <= t.clientX1 - t.clientX0 + 1) {
            std::snprintf(line, sizeof line, " (x %d..%d), %d px high in %d", t.clientX0,
                          t.clientX1, t.inkHeight, t.clientY1 - t.clientY0 + 1);
            s += line;
        }
        if (seen[s]) continue;
        seen[s] = true;
        cuts.push_back(screen + ": " + s);
    }
}

// Labels squeezed on their row: a field, box or list of the page beside the label's text (on
// the same rows) less than three pixels away, so that the text touches it; each once with its
// screen.
std::vector<std::string> crowded;

// The widgets that show their whole rectangle (a box, a field, a list); a text, radio group or
// check box shows only its text, which may lie well inside its rectangle.
bool Boxed(WM_HWIN h) {
    WM_CALLBACK* cb = WM_GetCallback(h);
    return cb == EDIT_Callback || cb == DROPDOWN_Callback || cb == LISTBOX_Callback ||
           cb == LISTVIEW_Callback || cb == BUTTON_Callback || cb == SLIDER_Callback ||
           cb == MULTIEDIT_Callback;
}

void CollectWidgets(WM_HWIN parent, std::vector<WM_HWIN>& out) {
    for (WM_HWIN h = WM_GetFirstChild(parent); h; h = WM_GetNextSibling(h)) {
        if (!WM_IsVisible(h)) continue;
        if (Boxed(h)) out.push_back(h);
        CollectWidgets(h, out);
    }
}

void LookAtLabelRoom(const std::string& screen, WM_HWIN page) {
    static std::map<std::string, bool> seen;
    std::vector<WM_HWIN> widgets;
    CollectWidgets(page, widgets);
    for (int i = 0; i < kFocusListSize && focusList[i]; ++i) {
        const FieldRecord* r = focusList[i];
        if (!r->labelHandle || !WM_IsVisible(r->labelHandle)) continue;
        // The label's text as drawn: its box, not the label's whole rectangle.
        GUI_RECT label{0, 0, -1, -1};
        for (const WM_DRAWN_TEXT& t : WM_GetDrawnTexts()) {
            if (t.hWin != r->labelHandle) continue;
            label =
                GUI_RECT{static_cast<I16>(t.x), static_cast<I16>(t.y),
                         static_cast<I16>(t.x + t.width - 1), static_cast<I16>(t.y + t.height - 1)};
        }
        if (label.x1 < label.x0) continue;
        for (WM_HWIN w : widgets) {
            if (w == r->labelHandle || Inside(w, r->labelHandle) || Inside(r->labelHandle, w))
                continue;
            GUI_RECT o;
            WM_GetWindowRectEx(w, &o);
            if (o.y1 < label.y0 || o.y0 > label.y1) continue; // another row
            const int gap = o.x0 > label.x1   ? o.x0 - label.x1 - 1
                            : label.x0 > o.x1 ? label.x0 - o.x1 - 1
                                              : -1;
            if (gap >= 3) continue;
            char text[40] = "";
            TEXT_GetText(r->labelHandle, text, sizeof text);
            char line[200];
            std::snprintf(line, sizeof line, "label \"%s\" id=0x%X is %d px from id=0x%X",
                          Utf8(text).c_str(), WM_GetId(r->labelHandle), gap, WM_GetId(w));
            if (seen[line]) continue;
            seen[line] = true;
            crowded.push_back(screen + ": " + line);
        }
    }
}

std::string BoxText(WM_HWIN box) {
    return keyscript::BoxText(box);
}

// Looks at a box before the driver answers it.
void WalkHook(int pass) {
    if (pass > keyscript::kSettled) {
        if (WM_HWIN box = MessageBoxWindow()) Look("message \"" + BoxText(box) + "\"", box);
        if (WM_HWIN box = ConfirmBoxWindow()) Look("question \"" + BoxText(box) + "\"", box);
    }
    keyscript::PassHook(pass);
}

bool IsDropdown(WM_HWIN h) {
    return WM_GetCallback(h) == DROPDOWN_Callback;
}

void LookStep(Driver& d, const std::string& screen) {
    d.Do([screen] { Look(screen); });
}

// The page titles of the menu sets, for the names of the screens.
std::string PageName() {
    char title[40] = "";
    FRAMEWIN_GetText(MenuFrame(), title, sizeof title);
    return std::string(title) + " page " + std::to_string(MULTIPAGE_GetSelection(MenuMultipage()));
}

// A number the knob edits: a focusable text or edit field with a range.
bool IsNumberField(int i) {
    const FieldRecord* r = i < kFocusListSize ? focusList[i] : nullptr;
    if (!r || !r->focusable || !r->visible || r->maxValue <= r->minValue) return false;
    return (r->type == kFieldTextNumber && (r->style == 4 || r->style == 5)) ||
           (r->type == kFieldEdit && r->style == 4);
}

// The axis whose detent moves a number of format kind `kind` the most (the second axis for the
// coarse step where it has one, the first for kinds such as MC's, WL's and dP's that only the
// first moves), and how far one detent of it goes; 0 when neither moves it.
struct NumberAxis {
    keyscript::Step::Kind turn = keyscript::Step::TurnA;
    int64_t step = 0;
};
NumberAxis AxisOf(int32_t kind) {
    const int64_t coarse = std::abs(KnobChange(kind, 1, 0)),
                  fine = std::abs(KnobChange(kind, 0, 1));
    if (coarse >= fine) return {keyscript::Step::TurnB, coarse};
    return {keyscript::Step::TurnA, fine};
}

// The numbers reached on their ends, by field, as "NAME field I at its least/most".
std::map<std::string, bool> endsReached;

// Every number of the focus group in turn, set through the keys to the bottom and the top of its
// range with the axis that moves it (a pass takes at most 100 detents, the knob's latch holds no
// more, so a long way takes several passes), looked at each time and the edit cancelled, so that
// what is stored stays.
void LookAtExtremes(Driver& d, std::function<std::string()> name) {
    for (int i = 0; i < kFocusListSize; ++i) {
        d.TurnATo([i] { return IsNumberField(i) ? i - focusIndex[focusGroup] : 0; }).Wait(1);
        d.Do([i] {
             if (IsNumberField(i) && GetFocusedField() == focusList[i])
                 keyscript::Press(SIM_KEY_PUSH);
         }).Wait(1);
        for (int end : {-1, 1}) {
            // One pass at a time until the number stands at its end: each pass turns the axis
            // that moves it by the detents still needed, 100 at most.
            d.Until(
                [end] {
                    if (editSubState != kSubNumber) return true;
                    const FieldRecord* r = GetFocusedField();
                    if (!r) return true;
                    const NumberAxis a = AxisOf(r->formatKind);
                    const bool bounded = end < 0 || r->maxValue > r->minValue;
                    const int32_t target = end < 0 ? r->minValue : r->maxValue;
                    if (a.step == 0 || (bounded && r->value == target)) return true;
                    const int64_t way =
                        bounded ? std::abs(int64_t{target} - r->value) : int64_t{100} * a.step;
                    const int n =
                        static_cast<int>(std::min<int64_t>(100, (way + a.step - 1) / a.step));
                    if (a.turn == keyscript::Step::TurnA)
                        keyscript::TurnKnob(SIM_KEY_TURN_A_PLUS, SIM_KEY_TURN_A_MINUS, n * end);
                    else
                        keyscript::TurnKnob(SIM_KEY_TURN_B_PLUS, SIM_KEY_TURN_B_MINUS, n * end);
                    return !bounded; // an open top: one turn of 100 detents is its "most"
                },
                40);
            d.Wait(1);
            d.Do([i, end, name] {
                if (editSubState != kSubNumber) return;
                const FieldRecord* r = GetFocusedField();
                const std::string where = name() + " field " + std::to_string(i) +
                                          (end < 0 ? " at its least" : " at its most");
                if (r && (r->value == (end < 0 ? r->minValue : r->maxValue) ||
                          (end > 0 && r->maxValue <= r->minValue)))
                    endsReached[where] = true;
                else
                    endsReached[where] = false;
                Look(where);
            });
        }
        d.Do([] {
             if (editSubState == kSubNumber) keyscript::Press(SIM_KEY_SOFT2);
         }).Wait(2);
    }
}

// Chooses, through the keys, the entry of the page's drop-down `id` that `pick` names (by its
// position among the entries), and looks at the page.
void ChooseOnDropdown(Driver& d, int id, std::function<int(WM_HWIN)> pick,
                      const std::string& what) {
    d.TurnATo([id] {
         for (int i = 0; i < kFocusListSize && focusList[i]; ++i) {
             if (IsDropdown(focusList[i]->handle) && WM_GetId(focusList[i]->handle) == id)
                 return i - focusIndex[focusGroup];
         }
         return 0;
     })
        .Push()
        .Wait(1);
    d.TurnATo([pick] {
         const WM_HWIN list = GetFocusedField()->handle;
         return pick(list) - DROPDOWN_GetSel(list);
     })
        .Push()
        .Wait(2);
    d.Do([what] { Look(PageName() + " " + what); });
}

std::string ItemText(WM_HWIN list, int i) {
    char text[64] = "";
    DROPDOWN_GetItemText(list, static_cast<unsigned>(i), text, sizeof text);
    return text;
}

// The entry named `name`.
std::function<int(WM_HWIN)> Named(const std::string& name) {
    return [name](WM_HWIN list) {
        for (int i = 0; i < DROPDOWN_GetNumItems(list); ++i)
            if (ItemText(list, i) == name) return i;
        return 0;
    };
}

// The entry widest on the panel.
int Widest(WM_HWIN list) {
    const GUI_FONT* before = GUI_SetFont(&GUI_Font13_1);
    int widest = 0;
    for (int i = 1; i < DROPDOWN_GetNumItems(list); ++i) {
        if (GUI_GetStringDistX(ItemText(list, i).c_str()) >
            GUI_GetStringDistX(ItemText(list, widest).c_str()))
            widest = i;
    }
    GUI_SetFont(before);
    return widest;
}

// The list box row widest on the panel.
int WidestRow(WM_HWIN list) {
    const GUI_FONT* before = GUI_SetFont(&GUI_Font13_1);
    int widest = 0, widestX = -1;
    for (int i = 0; i < LISTBOX_GetNumItems(list); ++i) {
        char text[64] = "";
        LISTBOX_GetItemText(list, static_cast<unsigned>(i), text, sizeof text);
        if (GUI_GetStringDistX(text) > widestX) {
            widestX = GUI_GetStringDistX(text);
            widest = i;
        }
    }
    GUI_SetFont(before);
    return widest;
}

void FindDropdowns(WM_HWIN parent, std::vector<WM_HWIN>& drops) {
    for (WM_HWIN h = WM_GetFirstChild(parent); h; h = WM_GetNextSibling(h)) {
        if (IsDropdown(h) && WM_IsVisible(h)) drops.push_back(h);
        FindDropdowns(h, drops);
    }
}

void LookAtMenuPage(Driver& d) {
    d.Wait(2);
    d.Do([] {
        Look(PageName());
        LookAtLabelRoom(PageName(), MenuPageWindow());
    });
    // The drop-downs, named by the page shown when they open.
    d.Do([] {
        std::vector<WM_HWIN> drops;
        FindDropdowns(MenuPageWindow(), drops);
        const std::string name = PageName();
        for (WM_HWIN h : drops) {
            DROPDOWN_Expand(h);
            GUI_Exec();
            char id[16];
            std::snprintf(id, sizeof id, "%X", WM_GetId(h));
            Look(name + " drop-down 0x" + id);
            DROPDOWN_Collapse(h);
            GUI_Exec();
        }
    });
    LookAtExtremes(d, PageName);
}

// The longest names the unit keeps: 20-character point names and 40-character remarks, the
// widest found in real waypoint files, on points close to the demo start so that the lists, the
// map and the navigation box show them; one field lies below sea level.
void WriteLongestData(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(NX_SOURCE_DIR) + "/data/NX300AS.txt",
                               dir / "NX300AS.txt",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream wp(dir / "NX300WP.wht");
    wp << std::ifstream(std::string(NX_SOURCE_DIR) + "/data/NX300WP.wht").rdbuf();
    wp << "HODKOVICE N.MOHELKOU,Ostrava Mosnov ARP TWR 120.805 PRAHA RAD,A,4948.000,N,"
          "01150.000,E,9999M,136.975,,360,9999M,,90\n"
          "HORICE V PODKRKONOSI,Karlovy Vary ARP TWR 121.230 PRAHA RADAR,S,4947.500,N,"
          "01151.000,E,2999M,118.000,,090,4500M,,91\n"
          "Wiesenttal-Muggendor,Segelfluggelaende Feuerstein,W,4949.000,N,01149.000,E,"
          "-200M,,,,,,92\n";
}

class ScreenWalk : public keyscript::Unit {
protected:
    void SetUp() override {
        Unit::SetUp();
        WriteLongestData(scratch.path());
        std::filesystem::current_path(scratch.path());
        cuts.clear();
        crowded.clear();
        endsReached.clear();
        cutsPerScreen.clear();
        screens.clear();
    }
};

TEST_F(ScreenWalk, NoTextIsCutOnAnyScreen) {
    Driver d;
    // A pilot with the longest name the unit keeps (24 characters), for the pilot list.
    d.Do([] { AppendPilot("MAXIMILIAN W. MUEHLBAUER"); });
    // The main page: "GT:" with its target list, then the chosen target in the navigation box.
    d.Wait(22);
    LookStep(d, "main GT:");
    LookAtExtremes(d, [] { return std::string("main"); });
    d.TurnATo([] { return -focusIndex[focusGroup]; }).Wait(1);
    d.TurnA(1).Push().Wait(2);
    LookStep(d, "main GT: target list");
    for (int part = 1; part <= 5; ++part) {
        d.TurnA(11).Wait(2);
        LookStep(d, "main GT: target list, rows further down " + std::to_string(part));
    }
    d.Push().Wait(22);
    LookStep(d, "main GT: navigation box");
    // "TA:", its list, the task manager for the sample area task.
    d.TurnA(-1).Push().TurnA(1).Push().Wait(22);
    LookStep(d, "main TA:");
    d.TurnA(1).Push().Wait(2);
    LookStep(d, "main TA: target list");
    d.Key(2).Wait(2);
    d.Key(3).Wait(3);
    LookStep(d, "TMan area task");
    d.Key(1).Wait(2);
    // The same for a racing task, chosen on the "Task" page ("Race arc 1 TP", the second).
    d.Key(1).Wait(2);
    d.TurnATo([] { return kTpTask - focusIndex[focusGroup]; }).Push().TurnA(1).Push().Wait(1);
    d.Key(1).Wait(22);
    LookStep(d, "main TA: racing task");
    d.Key(3).Wait(3);
    LookStep(d, "TMan racing task");
    d.Key(1).Wait(2);
    // "EM:" with the reachable-field list and its box.
    d.TurnATo([] { return -focusIndex[focusGroup]; }).Push().TurnA(1).Push().Wait(22);
    LookStep(d, "main EM:");
    // The best field lies below sea level: its elevation reads signed, and the target text names
    // it without the margin of its row.
    d.Do([] {
        char text[40] = "";
        TEXT_GetText(WM_GetDialogItem(NavBoxWindow(), ID_NAV_P1), text, sizeof text);
        EXPECT_STREQ(text, "E -200m");
        TEXT_GetText(WM_GetDialogItem(MainPageWindow(), ID_MAIN_TARGET), text, sizeof text);
        EXPECT_STREQ(text, "Wiesenttal-Muggendor");
    });
    d.TurnA(1).Push().Wait(2);
    LookStep(d, "main EM: reachable list and box");
    d.Key(2).Wait(2);
    // The map: the zoom list, the airspace information.
    d.Key(2).Wait(2);
    LookStep(d, "map keys");
    d.Key(2).Wait(2);
    LookStep(d, "zoom list");
    d.Key(2).Wait(2);
    d.Key(4).Wait(2);
    LookStep(d, "ASInfo");
    d.Push().Wait(2);
    LookStep(d, "ASInfo listed");
    d.Key(1).Wait(2);
    d.Key(1).Wait(2);
    // Every page of "Menu1" and "Menu2", then "Service".
    d.Key(1);
    for (int page = 0; page < 4; ++page) {
        LookAtMenuPage(d);
        d.Key(2);
    }
    d.Key(4);
    for (int page = 0; page < 6; ++page) {
        LookAtMenuPage(d);
        // The pilot of the longest name, the airfield of the widest name and remark, the glider
        // type of the widest name.
        if (page == 0) ChooseOnDropdown(d, 0x180, Widest, "the widest pilot");
        if (page == 1)
            ChooseOnDropdown(d, 0x180, Named("HODKOVICE N.MOHELKOU"), "the widest point");
        if (page == 3) ChooseOnDropdown(d, 0x180, Widest, "the widest glider type");
        if (page < 5) d.Key(2);
    }
    for (int i = 0; i < 5; ++i) d.Key(3);
    d.Key(4);
    LookAtMenuPage(d);
    d.Key(4).Wait(2);
    // The keyboard and the task editor in edit mode ("New" on the task drop-down).
    d.TurnATo([] { return kTpTask - focusIndex[focusGroup]; });
    // The name typed is the longest a task keeps.
    d.Push().Key(3).Wait(2);
    for (size_t i = 0; i + 1 < kTaskNameMax; ++i) d.Push();
    d.TurnB(1).Push().Wait(2);
    LookStep(d, "keyboard");
    d.Key(1).Wait(2);
    LookStep(d, "Task page edit mode");
    LookAtExtremes(d, [] { return std::string("Task page edit mode"); });
    // The widest point name into the task's list: the list of stored points to choose from, then
    // the task's own list holding it.
    d.TurnATo([] { return kTpPoints - focusIndex[focusGroup]; });
    d.Push().Key(3).Push().Wait(2);
    LookStep(d, "Task page adding a point");
    d.TurnATo([] {
        WM_HWIN list = taskRecords[kTpAddList].handle;
        return WidestRow(list) - LISTBOX_GetSel(list);
    });
    d.Wait(1);
    LookStep(d, "Task page adding the widest point");
    d.Push().Push().TurnATo(
        [] { return kPointTurnpoint - DROPDOWN_GetSel(taskRecords[kTpPointType].handle); });
    d.Push();
    d.TurnATo([] { return kTpOk - focusIndex[focusGroup]; });
    d.Push().Push().Wait(2);
    LookStep(d, "Task page with the widest point");
    d.Key(1).Wait(3);
    // Every message and question the unit raises, over the main page: the pages' own, the
    // editors' refusals, the task monitor's, the compass calibration's, the data files' reports
    // at their largest counts and the kept state's.
    std::vector<std::string> messages = {"No Task!",
                                         "No tasks available!",
                                         "Nothing to delete!",
                                         "Nothing to edit!",
                                         "Nothing to save!",
                                         kMsgStartOk,
                                         kMsgInvalidStart,
                                         kMsgTurnpointOk,
                                         kMsgFinishOk,
                                         kMsgInvalidFinish,
                                         kCalibrationCancelled1,
                                         kCalibrationCancelled2,
                                         "65535 Waypoints loaded; 65535 faults",
                                         "65535 Airspaces loaded; 65535 faults",
                                         "65535 Tasks loaded; 65535 not loaded",
                                         "Saved state is of another version: not loaded",
                                         DroppedTargetsText({1, 2, 3, 4, 5})};
    for (TaskRefusal r : {TaskRefusal::NoName, TaskRefusal::NameTaken, TaskRefusal::NoSlot,
                          TaskRefusal::NoRoom, TaskRefusal::Invalid, TaskRefusal::NotStored})
        messages.push_back(TaskRefusalText(r));
    for (PointRefusal r : {PointRefusal::NoName, PointRefusal::NameTaken, PointRefusal::NoRoom,
                           PointRefusal::NotStored})
        messages.push_back(PointRefusalText(r));
    for (const std::string& text : messages) {
        d.Do([text] { ShowMessage(text.c_str()); }).Wait(2);
    }
    for (const char* text :
         {"A task is running! Clear task?", "Delete data from memory?", "Delete task?",
          "Delete turnpoint/area in task?", "Save edited data to \nFlash memory?",
          "Save edited data to memory?", "Save new data to \nFlash memory?",
          "Save new data to memory?", "Task is running! Restart?", kCalibrationStep1,
          kCalibrationStep2,
          "First Turnpoint is not a valid 'start'!Last Turnpoint is not a valid 'finish'!"
          "\nOK: edit again\nCANCEL: cancel",
          "Segment R2 smaller than R1!Segment R2 smaller than R1!Finish hmin greater than hmax!"
          "\nOK: edit again\nCANCEL: cancel"}) {
        d.Do([text] {
             ShowConfirmBox(
                 text, [](int, uint8_t) {}, 0);
         }).Wait(2);
        d.answers.push_back(0);
    }
    d.Wait(3);
    SIM_SetPassHook(WalkHook);
    d.settle = keyscript::kSettled;
    keyscript::current = &d;
    std::string error;
    EXPECT_EQ(SIM_RunHeadless("20000 off\n", MainTask, &error), 0) << error;
    SIM_SetPassHook(nullptr);
    keyscript::current = nullptr;
    EXPECT_TRUE(d.done) << "steps left: " << d.steps.size() - d.next;

    // Not one cut text: each is listed with its screen, window, text and the widths.
    std::string perScreen;
    for (const auto& [screen, n] : cutsPerScreen)
        perScreen += "\n  " + std::to_string(n) + "  " + screen;
    std::string list;
    for (const std::string& c : cuts) list += "\n  " + c;
    EXPECT_GE(screens.size(), 30u);
    // Every number was walked to both ends of its range (the main page's MC, WL, dP and WD with
    // the first axis, the only one that moves them).
    std::string notReached;
    for (const auto& [where, reached] : endsReached)
        if (!reached) notReached += "\n  " + where;
    EXPECT_EQ(notReached, "") << "numbers the walk did not bring to their ends:";
    for (const char* main : {"main field 6 at its most", "main field 7 at its least",
                             "main field 8 at its most", "main field 9 at its least"})
        EXPECT_TRUE(endsReached.count(main)) << main;
    EXPECT_EQ(cuts.size(), 0u) << "cut texts per screen:" << perScreen
                               << "\nthe cut texts:" << list;
    std::string tight;
    for (const std::string& c : crowded) tight += "\n  " + c;
    EXPECT_EQ(crowded.size(), 0u) << "labels squeezed on their row:" << tight;
}

} // namespace
