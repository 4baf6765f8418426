// The unit's settings. Most live in the field record of the menu page that edits them (the
// records are global and outlive the pages' windows), the map display settings live in the
// current pilot profile, the two identification texts in fixed buffers, and the start values of
// the display settings in the start-up image. Nothing is saved: every start begins from these
// start values.
#pragma once

#include "computer/FlightComputer.h"
#include "map/view/MapView.h"
#include "nav/Position.h"
#include "ui/SoftKeys.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The start values of the display settings, nine bytes: the airspace class mask (16 bits,
// little endian), the map element bits (airfields, waypoints, task, track) and the catalogue
// entries of Info 5, Info 6, Info 3, Info 4, Info 1 and Info 2, in that order.
using SettingsImage = std::array<uint8_t, 9>;
inline constexpr SettingsImage kStartupSettingsImage = {0xFF, 0xFF, 7, 1, 13, 7, 11, 17, 18};
inline constexpr int kImageInfoOffset = 3;

// --- pilot profiles ------------------------------------------------------------------------

// One pilot's map display settings.
struct PilotProfile {
    std::string name;
    uint8_t showTask = 1;
    uint8_t showAirfields = 1;
    uint8_t showWaypoints = 1;
    uint8_t showTrack = 0;       // edited on the "Map" page; nothing else reads it
    uint32_t classMask = 0x2FFF; // airspace classes drawn: bit n for class code n
};

// The pilot list, in order; the list owns its profiles.
const std::vector<std::unique_ptr<PilotProfile>>& PilotList();
PilotProfile* AppendPilot(const std::string& name);
// The current profile (null before the sample pilots exist).
PilotProfile* CurrentProfile();
void SetCurrentProfile(PilotProfile* profile);
// Chooses pilot `index` of the list; an index outside the list is ignored.
void SelectPilot(int index);
// The three sample pilots; the first becomes current.
void CreateSamplePilots();
// Empties the pilot list; there is no current pilot until one is chosen again.
void ClearPilots();

// Writes the image's class mask and element bits into the current profile.
void ApplyMapSettings(const SettingsImage& image);
// What the map draws: the current profile's class mask and element switches (the map's own
// defaults while there is no profile).
MapDisplaySettings MapSettingsOfProfile();

// --- the "Display" page ----------------------------------------------------------------------

// Units, Font, Language, in the page's focus order.
inline constexpr int kDisplayRecordCount = 3;
extern FieldRecord displayRecords[kDisplayRecordCount];

// The six Info drop-down records, in the order of the "Display" page: Info 5, Info 6, Info 3,
// Info 4, Info 1, Info 2 (start values 1, 13, 7, 11, 17, 18).
inline constexpr int kInfoRecordCount = 6;
extern FieldRecord infoRecords[kInfoRecordCount];
// The infobox each record chooses for: 5, 6, 3, 4, 1, 2.
inline constexpr int32_t kInfoRecordBox[kInfoRecordCount] = {5, 6, 3, 4, 1, 2};

// Writes the image's six entries into the Info records (an entry above 24 becomes 0), then
// chooses them for the infoboxes 5, 6, 3, 4, 1, 2 in that order.
void ApplyInfoboxSettings(const SettingsImage& image);
// Chooses every infobox's entry from its Info record again.
void SelectInfoboxesFromSettings();

// --- the "Map" page --------------------------------------------------------------------------

// The six airspace class boxes, then the four element boxes (airfields, waypoints, task, track).
inline constexpr int kMapClassBoxes = 6;
inline constexpr int kMapRecordCount = 10;
extern FieldRecord mapRecords[kMapRecordCount];
// The class-mask bits each class box stands for.
inline constexpr uint32_t kClassBoxBits[kMapClassBoxes] = {0x0003, 0x180C, 0x0400,
                                                           0x01D0, 0x0220, 0x2000};
// The profile byte of element box `i` (0 airfields, 1 waypoints, 2 task, 3 track).
uint8_t* ProfileElement(PilotProfile& profile, int i);

// --- the "NX310" page ------------------------------------------------------------------------

enum Nx310Record {
    kNxCompens,
    kNxAverager,
    kNxDamping,
    kNxCaption, // the "Vario:" caption, never focused
    kNxQnh,
    kNxQnhElev,
    kNxWindDir,
    kNxWindVel,
    kNxWindMode,
    kNx310RecordCount
};
// The records of the page before "+dH GP", in its focus order.
extern FieldRecord nx310Records[kNx310RecordCount];
// The "+dH GP" record: metres, 0 ... 1000, start 0.
extern FieldRecord safetyHeightRecord;
int32_t SafetyHeight();

enum WindMode { kWindManual = 0, kWindCycling = 1, kWindCompass = 2 };
// The wind box and the wind record follow the two manual wind fields (mode "manual").
void ApplyManualWind();
// The wind mode drop-down was closed: "manual" shows and uses the two fields, the other modes
// only change the wind direction's format.
void ApplyWindMode();

// What the flight computer takes from the settings and the main page's glide values: the
// averaging window, QNH, the wind mode and the typed wind, the safety height, the home
// airfield's elevation, MC, wing loading and bugs.
ComputerSettings SettingsForComputer();

// --- the "User/Nav", "Config1" and "Config2" pages ------------------------------------------

// Pilot, Copilot, Home, TP Region, User Button, Auto Task.
enum PilotPageRecord { kPilotChoice, kCopilot, kHome, kTpRegion, kUserButton, kAutoTask };
inline constexpr int kPilotRecordCount = 6;
extern FieldRecord pilotRecords[kPilotRecordCount];
// The home airfield: the record offset of the airfield chosen in "Home" (the flight computer
// reads its elevation).
inline constexpr uint32_t kNoHomeAirfield = 0xFFFFFFFF;
extern uint32_t homeAirfield;
// The same airfield by its name and position, which outlive the record: the kept state keeps
// it, the start finds the airfield again after the data files are read, and the points of the
// waypoint file are chosen around it ("TP Region").
struct HomePoint {
    bool set = false;
    std::string name;
    Position position{0, 0};
};
extern HomePoint homePoint;
// Makes the airfield at `offset` the home (kNoHomeAirfield: none).
void SetHomeAirfield(uint32_t offset);
// Finds the home airfield among the stored airfields by its name and position (after the data
// files were read); none when it is not stored.
void FindHomeAirfield();

// "TP Region": the radius in km around the home (or, without one, where the aircraft starts)
// within which the waypoint file's points are kept; -1 for " all TP/AF".
int32_t TpRegionRadiusKm();

// The six task defaults: Radius 1, Radius 2, half Angle, Start hmax, Finish hmin, Finish hmax.
enum TaskDefault {
    kRadius1,
    kRadius2,
    kHalfAngle,
    kStartHMax,
    kFinishHMin,
    kFinishHMax,
    kTaskDefaultCount
};
// The six task defaults, then Glider, Class and the two identification texts (typed on the
// keyboard; the texts themselves live in their buffers below).
enum Config1Record { kGliderType = kTaskDefaultCount, kGliderClass, kGliderIdField, kCompIdField };
inline constexpr int kConfig1RecordCount = 10;
extern FieldRecord config1Records[kConfig1RecordCount];
int32_t TaskDefaultValue(TaskDefault which);

// AudioLow, AudioHigh, STF Pointer, STF Audio, v min, v max, Variation, Reverse Mounted,
// Slave NX320 (the page's three buttons hold no setting and are the page's own).
enum Config2Record {
    kAudioLow,
    kAudioHigh,
    kStfPointer,
    kStfAudio,
    kSpeedMin,
    kSpeedMax,
    kVariation,
    kReverseMounted,
    kSlave,
};
inline constexpr int kConfig2RecordCount = 9;
extern FieldRecord config2Records[kConfig2RecordCount];
// The vario pointer mode: 1 while "STF Pointer" is 0.
uint8_t PointerFlag();

// The glider type list (116 names, ended by a null pointer) and the competition classes.
inline constexpr int kGliderTypeCount = 116;
extern const char* const kGliderTypes[kGliderTypeCount + 1];
inline constexpr int kCompetitionClassCount = 8;
extern const char* const kCompetitionClasses[kCompetitionClassCount];

// The two identification texts, at most 10 characters each.
inline constexpr int kIdTextSize = 11;
extern char gliderId[kIdTextSize];
extern char competitionId[kIdTextSize];

// --- the "Service" page -----------------------------------------------------------------------

// The sensor offsets and gains, the two temperature buttons, the vario filter, the hidden
// "Value" text and the wind beep, in the page's focus order. Nothing outside the page reads them.
enum ServiceRecord {
    kStaticOffset,
    kStaticGain,
    kDynamicOffset0,
    kDynamicOffset30,
    kDynamicGain,
    kVarioGain,
    kTemperature0,
    kTemperature30,
    kFilterType,
    kFilterOrder,
    kFilterTime,
    kServiceValue,
    kWindBeep,
    kServiceRecordCount
};
extern FieldRecord serviceRecords[kServiceRecordCount];

// --- flags the pages raise -------------------------------------------------------------------

struct SettingsFlags {
    uint8_t mapRedraw = 0;
    uint8_t infoboxChanged = 0;
    uint8_t gliderChanged = 0;
    uint8_t taskDefaultsChanged = 0;
    uint8_t varioSettingsChanged = 0;
    uint8_t serviceMenu = 0;
    uint8_t compassPresent = 0;
};
extern SettingsFlags settingsFlags;

// The records, profiles, texts and flags back to their start values (a fresh start of the unit).
void ResetSettings();
