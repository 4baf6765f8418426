#include "config/Settings.h"

#include "core/kit/GUI.h"
#include "core/state/FlightState.h"
#include "store/NameList.h"
#include "store/RecordStore.h"
#include "task/TaskZone.h"
#include "waypoints/Waypoint.h"
#include "ui/MainPage.h"
#include "ui/PageFields.h"

#include <algorithm>
#include <cstring>

namespace {

// Activation styles of the field machinery: 4 edits a number with the knob, 3 gives a drop-down
// the "Edit", "Cancel", "New" and "Del" keys, 0 the plain behaviour.
constexpr int32_t kStylePlain = 0;
constexpr int32_t kStyleDropdownEdit = 3;
constexpr int32_t kStyleNumber = 4;
constexpr int32_t kStyleNone = 6; // a push does nothing but the type's own action

constexpr pagefields::FieldMaker Field{};
constexpr FieldRecord Number(int32_t kind, int32_t minValue, int32_t maxValue, int32_t value) {
    return Field(kFieldEdit, kStyleNumber, kind, minValue, maxValue, value);
}
constexpr FieldRecord Choice(int32_t type, int32_t maxValue, int32_t value = 0) {
    return Field(type, kStylePlain, 0, 0, maxValue, value);
}
constexpr FieldRecord InfoRecord(int32_t entry) {
    return Choice(kFieldDropdown, kInfoboxCatalogueSize - 1, entry);
}

constexpr FieldRecord kDisplayStart[kDisplayRecordCount] = {
    Choice(kFieldRadio, 1),    // Units: "metric", "imperial"
    Choice(kFieldDropdown, 0), // Font
    Choice(kFieldDropdown, 0), // Language
};
constexpr FieldRecord kInfoStart[kInfoRecordCount] = {
    InfoRecord(1), InfoRecord(13), InfoRecord(7), InfoRecord(11), InfoRecord(17), InfoRecord(18)};
constexpr FieldRecord kCheckbox = Choice(kFieldCheckbox, 1);
constexpr FieldRecord kMapStart[kMapRecordCount] = {kCheckbox, kCheckbox, kCheckbox, kCheckbox,
                                                    kCheckbox, kCheckbox, kCheckbox, kCheckbox,
                                                    kCheckbox, kCheckbox};
constexpr FieldRecord kNx310Start[kNx310RecordCount] = {
    Number(1, -1000, 1000, 0), // Compens.
    Number(26, 1, 120, 0),     // Averager, seconds (starts below its minimum)
    Choice(kFieldRadio, 2),    // Damping: "small", "medium", "large"
    FieldRecord{0, 0, kFieldTextNumber, 0, 1, 0, 0, 0, 0, 0, 0, GUI_WHITE}, // "Vario:"
    Number(12, 700, 1200, 0),   // QNH, hPa (starts below its minimum)
    Number(6, -1000, 10000, 0), // QNH Elev, m
    Number(13, 0, 359, 0),      // Wind Dir, degrees
    Number(10, 0, 300, 0),      // Wind Vel, km/h
    Choice(kFieldDropdown, 2),  // Wind: "manual", "cycling", "compass"
};
constexpr FieldRecord kSafetyHeightStart = Number(6, 0, 1000, 0);
constexpr FieldRecord kPilotStart[kPilotRecordCount] = {
    Field(kFieldDropdown, kStyleDropdownEdit, 0, 0, 0, 0), // Pilot
    Field(kFieldDropdown, kStyleDropdownEdit, 0, 0, 0, 0), // Copilot
    Field(kFieldDropdown, kStyleNone, 0, 0, 0, 0),         // Home
    Field(kFieldDropdown, kStyleNone, 0, 0, 3, 0),         // TP Region
    Field(kFieldDropdown, kStyleNone, 0, 0, 0, 0),         // User Button
    Field(kFieldCheckbox, kStyleNumber, 0, 0, 1, 0),       // Auto Task
};
constexpr FieldRecord kConfig1Start[kConfig1RecordCount] = {
    Number(8, 0, 1000, 5),                              // Radius 1, 0.1 km
    Number(8, 0, 1000, 100),                            // Radius 2, 0.1 km
    Number(15, 0, 18000, 4500),                         // half Angle, 0.01 degree
    Number(6, 0, 9000, 1000),                           // Start hmax, m
    Number(6, 0, 9000, 100),                            // Finish hmin, m
    Number(6, 0, 9000, 200),                            // Finish hmax, m
    Choice(kFieldDropdown, kGliderTypeCount - 1),       // Glider
    Choice(kFieldDropdown, kCompetitionClassCount - 1), // Class
    Field(kFieldEdit, kStylePlain, 0, 0, 0, 0),         // Glider ID, typed on the keyboard
    Field(kFieldEdit, kStylePlain, 0, 0, 0, 0),         // Comp ID, typed on the keyboard
};
constexpr FieldRecord kConfig2Start[kConfig2RecordCount] = {
    Number(4, -100, 0, 0),     // AudioLow, 0.1
    Number(4, 0, 100, 0),      // AudioHigh, 0.1
    Choice(kFieldRadio, 2),    // STF Pointer: "STF", "netto vario"
    Choice(kFieldRadio, 2),    // STF Audio
    Number(10, 0, 200, 0),     // v min, km/h
    Number(10, 0, 200, 0),     // v max, km/h
    Number(23, -180, 180, 0),  // Variation, degrees east
    Choice(kFieldCheckbox, 1), // Reverse Mounted
    Choice(kFieldCheckbox, 1), // Slave NX320
};
constexpr FieldRecord Service(int32_t type, int32_t style, int32_t kind, int32_t minValue,
                              int32_t maxValue, int32_t value) {
    return FieldRecord{0, 0, type, 1, 1, style, kind, minValue, maxValue, value, 0, 0xCCCCCC};
}
constexpr FieldRecord ServiceNumber(int32_t minValue, int32_t maxValue) {
    return Service(kFieldEdit, kStyleNumber, 1, minValue, maxValue, 0);
}
constexpr FieldRecord kServiceStart[kServiceRecordCount] = {
    ServiceNumber(-100000, 100000),                   // pSt Offs
    ServiceNumber(-1000, 1000),                       // pSt Gain
    ServiceNumber(-100000, 100000),                   // pDyn Offs 0
    ServiceNumber(-100000, 100000),                   // pDyn Offs 30
    ServiceNumber(-1000, 1000),                       // pDyn Gain
    ServiceNumber(-100, 200),                         // Vario Gain
    Service(kFieldButton, kStyleNone, 0, 0, 0, 0),    // T 0C
    Service(kFieldButton, kStyleNone, 0, 0, 0, 0),    // T 30C
    Service(kFieldDropdown, kStyleNone, 0, 0, 5, 0),  // Filter Type
    Service(kFieldDropdown, kStyleNone, 0, 0, 5, 1),  // Order
    Service(kFieldEdit, kStyleNumber, 26, 1, 30, 10), // Time Const, s (8 whenever shown)
    // "Value": a hidden text the focus never visits.
    FieldRecord{0, 0, kFieldTextNumber, 0, 0, kStyleNone, 0, 1, 120, 0, 0, 0xCCCCCC},
    Service(kFieldCheckbox, kStyleNumber, 0, 0, 0, 0), // WindBeep
};

constexpr const char* kSamplePilots[] = {"H.-J. Berger", "K. Lindqvist", "Moreau F."};
constexpr char kSampleGliderId[] = "D-4711";
constexpr char kSampleCompetitionId[] = "NW";

std::vector<std::unique_ptr<PilotProfile>> pilots;
PilotProfile* currentPilot = nullptr;

template <size_t N> void Restore(FieldRecord (&records)[N], const FieldRecord (&start)[N]) {
    std::copy(std::begin(start), std::end(start), records);
}

} // namespace

FieldRecord displayRecords[kDisplayRecordCount] = {kDisplayStart[0], kDisplayStart[1],
                                                   kDisplayStart[2]};
FieldRecord infoRecords[kInfoRecordCount] = {kInfoStart[0], kInfoStart[1], kInfoStart[2],
                                             kInfoStart[3], kInfoStart[4], kInfoStart[5]};
FieldRecord mapRecords[kMapRecordCount] = {};
FieldRecord nx310Records[kNx310RecordCount] = {};
FieldRecord safetyHeightRecord = kSafetyHeightStart;
FieldRecord pilotRecords[kPilotRecordCount] = {};
FieldRecord config1Records[kConfig1RecordCount] = {};
FieldRecord config2Records[kConfig2RecordCount] = {};
FieldRecord serviceRecords[kServiceRecordCount] = {};
uint32_t homeAirfield = kNoHomeAirfield;
HomePoint homePoint;
char gliderId[kIdTextSize] = "";
char competitionId[kIdTextSize] = "";
SettingsFlags settingsFlags;

const char* const kGliderTypes[kGliderTypeCount + 1] = {"DG 100Club",
                                                        "DG 200",
                                                        "DG 200-17m",
                                                        "DG 300",
                                                        "DG 400",
                                                        "DG 400-17m",
                                                        "DG 500-17m",
                                                        "DG 500-20m",
                                                        "DG 500-22m",
                                                        "DG 600-15m",
                                                        "DG 600-17m",
                                                        "DG 800-15m",
                                                        "DG 800-18m",
                                                        "DG 1000-18m",
                                                        "DG 1000-20m",
                                                        "LS 1-0",
                                                        "LS 1c",
                                                        "LS 1d",
                                                        "LS 1f",
                                                        "LS 3",
                                                        "LS 3a",
                                                        "LS 3-17",
                                                        "LS 3 Std",
                                                        "LS 4",
                                                        "LS 4b",
                                                        "LS 6",
                                                        "LS 6c",
                                                        "LS 7",
                                                        "LS 8",
                                                        "LS 9",
                                                        "Std Cirrus",
                                                        "Cirrus 75",
                                                        "Discus",
                                                        "Janus B",
                                                        "Janus C",
                                                        "Nimbus 2",
                                                        "Nimbus 2b",
                                                        "Nimbus 2c",
                                                        "Nimbus 3",
                                                        "Nimbus 4",
                                                        "Nimbus 4D",
                                                        "MiniNimbus",
                                                        "Ventus",
                                                        "Ventus C",
                                                        "Ventus 16.6m",
                                                        "Ventus 17.6m",
                                                        "Ventus 2-18m",
                                                        "Duo Discus",
                                                        "Ka 6",
                                                        "Ka 6E",
                                                        "Ka 7",
                                                        "Ka 8",
                                                        "ASW12",
                                                        "ASK13",
                                                        "ASW15",
                                                        "ASW17",
                                                        "ASW18",
                                                        "ASW19",
                                                        "ASW19 Club",
                                                        "ASW20",
                                                        "ASW20 B",
                                                        "ASW20 C",
                                                        "ASW20 L",
                                                        "ASW21",
                                                        "ASW22",
                                                        "ASK23",
                                                        "ASW24",
                                                        "ASH25",
                                                        "ASH26",
                                                        "ASW27",
                                                        "Libelle H301",
                                                        "GF 304",
                                                        "GF 402",
                                                        "GF 604",
                                                        "Hornet",
                                                        "Kestrel 19m",
                                                        "Kestrel 22m",
                                                        "Mosquito",
                                                        "Std Libelle",
                                                        "Jeans Astir",
                                                        "Club Astir",
                                                        "Speed Astir II",
                                                        "Twin Astir",
                                                        "G103 Twin III",
                                                        "D 38",
                                                        "D 39b",
                                                        "D 40",
                                                        "SB 5B",
                                                        "SB 9",
                                                        "SB 11",
                                                        "Cobra 15",
                                                        "Jantar 1",
                                                        "Jantar 1b",
                                                        "Jantar 2",
                                                        "Jantar 2b",
                                                        "Jantar Std",
                                                        "Jantar Std 2",
                                                        "Jantar Std 3",
                                                        "SZD 55",
                                                        "SZD 56",
                                                        "SZD 59",
                                                        "Bergfalke IV",
                                                        "SF 27a",
                                                        "Blanik",
                                                        "Elfe S4",
                                                        "Falcon",
                                                        "FVA 20",
                                                        "Mistral",
                                                        "Pegase",
                                                        "Ph\xF6"
                                                        "bus A",
                                                        "Ph\xF6"
                                                        "bus B",
                                                        "Ph\xF6"
                                                        "bus B3",
                                                        "Pik 20 D",
                                                        "Pik 20 E",
                                                        "Pik 20 F",
                                                        "Ximango",
                                                        nullptr};

const char* const kCompetitionClasses[kCompetitionClassCount] = {
    "Standard", "FAI 15 m", "FAI 18 m", "Open", "Club", "Motorglider", "Double", "World Class"};

// --- pilot profiles ------------------------------------------------------------------------

const std::vector<std::unique_ptr<PilotProfile>>& PilotList() {
    return pilots;
}

PilotProfile* AppendPilot(const std::string& name) {
    pilots.push_back(std::make_unique<PilotProfile>());
    pilots.back()->name = name;
    return pilots.back().get();
}

PilotProfile* CurrentProfile() {
    return currentPilot;
}

void SetCurrentProfile(PilotProfile* profile) {
    currentPilot = profile;
}

void SelectPilot(int index) {
    if (index >= 0 && index < static_cast<int>(pilots.size())) currentPilot = pilots[index].get();
}

void ClearPilots() {
    currentPilot = nullptr;
    pilots.clear();
}

void CreateSamplePilots() {
    for (const char* name : kSamplePilots) AppendPilot(name);
    currentPilot = pilots.front().get();
}

void ApplyMapSettings(const SettingsImage& image) {
    if (!currentPilot) return;
    currentPilot->classMask = static_cast<uint32_t>(image[0] | (image[1] << 8));
    for (int i = 0; i < 4; ++i) *ProfileElement(*currentPilot, i) = (image[2] >> i) & 1;
}

MapDisplaySettings MapSettingsOfProfile() {
    MapDisplaySettings settings;
    if (!currentPilot) return settings;
    settings.classMask = currentPilot->classMask;
    settings.showTask = currentPilot->showTask != 0;
    settings.showAirfields = currentPilot->showAirfields != 0;
    settings.showWaypoints = currentPilot->showWaypoints != 0;
    return settings;
}

uint8_t* ProfileElement(PilotProfile& profile, int i) {
    switch (i) {
    case 0: return &profile.showAirfields;
    case 1: return &profile.showWaypoints;
    case 2: return &profile.showTask;
    default: return &profile.showTrack;
    }
}

// --- infoboxes -----------------------------------------------------------------------------

void ApplyInfoboxSettings(const SettingsImage& image) {
    for (int i = 0; i < kInfoRecordCount; ++i) {
        int32_t entry = image[static_cast<size_t>(kImageInfoOffset + i)];
        infoRecords[i].value = entry < kInfoboxCatalogueSize ? entry : 0;
    }
    SelectInfoboxesFromSettings();
}

void SelectInfoboxesFromSettings() {
    for (int i = 0; i < kInfoRecordCount; ++i) {
        SetInfoboxSelection(kInfoRecordBox[i], infoRecords[i].value);
    }
}

// --- wind and safety height ------------------------------------------------------------------

int32_t SafetyHeight() {
    return safetyHeightRecord.value;
}

void ApplyManualWind() {
    int32_t direction = nx310Records[kNxWindDir].value;
    int32_t speed = nx310Records[kNxWindVel].value;
    SetWindFields(direction, speed);
    WindRecord* wind = GetWind();
    wind->direction = static_cast<uint16_t>(direction);
    // km/h into 0.1 m/s.
    wind->speed = static_cast<uint16_t>(speed * 2.7777777777777777);
}

void ApplyWindMode() {
    if (nx310Records[kNxWindMode].value != kWindManual) {
        SetWindDirectionKind(13);
        // The box writes its unchanged values again in the new format, so it no longer marks
        // the direction as manual.
        if (WindBoxWindow()) WM_SendMessageNoPara(WindBoxWindow(), MSG_WIND_FIELDS);
        return;
    }
    SetWindDirectionKind(14);
    ApplyManualWind();
}

ComputerSettings SettingsForComputer() {
    ComputerSettings s;
    s.averagerSeconds = nx310Records[kNxAverager].value;
    s.qnhHpa = nx310Records[kNxQnh].value;
    s.windMode = nx310Records[kNxWindMode].value;
    s.windDirection = nx310Records[kNxWindDir].value;
    s.windKmh = nx310Records[kNxWindVel].value;
    s.safetyHeight = SafetyHeight();
    if (homeAirfield != kNoHomeAirfield && RecordBase() && ReadableRecord(homeAirfield)) {
        s.homeElevation = ReadWaypointElevation(RecordBase(), homeAirfield);
        s.homePosition = ReadWaypointPosition(RecordBase(), homeAirfield);
    }
    const GlideSettings glide = MainGlideSettings();
    s.mcTenths = glide.mc;
    s.loadingTenths = glide.wl;
    s.bugsPercent = glide.dp;
    return s;
}

// --- the other pages -------------------------------------------------------------------------

int32_t TaskDefaultValue(TaskDefault which) {
    return config1Records[which].value;
}

uint8_t PointerFlag() {
    return config2Records[kStfPointer].value == 0 ? 1 : 0;
}

void ResetSettings() {
    Restore(displayRecords, kDisplayStart);
    Restore(infoRecords, kInfoStart);
    Restore(mapRecords, kMapStart);
    Restore(nx310Records, kNx310Start);
    safetyHeightRecord = kSafetyHeightStart;
    Restore(pilotRecords, kPilotStart);
    Restore(config1Records, kConfig1Start);
    Restore(config2Records, kConfig2Start);
    Restore(serviceRecords, kServiceStart);
    homeAirfield = kNoHomeAirfield;
    homePoint = HomePoint{};
    std::strcpy(gliderId, kSampleGliderId);
    std::strcpy(competitionId, kSampleCompetitionId);
    settingsFlags = SettingsFlags{};
    pilots.clear();
    currentPilot = nullptr;
}

// --- the home airfield and the region ---------------------------------------------------------

void SetHomeAirfield(uint32_t offset) {
    homeAirfield = kNoHomeAirfield;
    homePoint = HomePoint{};
    if (offset == kNoHomeAirfield || RecordBase() == nullptr || !ReadableRecord(offset)) return;
    homeAirfield = offset;
    homePoint.set = true;
    homePoint.name = ReadWaypointName(RecordBase(), offset);
    homePoint.position = ReadWaypointPosition(RecordBase(), offset);
}

void FindHomeAirfield() {
    homeAirfield = kNoHomeAirfield;
    if (!homePoint.set || RecordBase() == nullptr) return;
    for (const NameEntry& e : AirfieldNames().entries) {
        if (e.name == homePoint.name &&
            ReadWaypointPosition(RecordBase(), e.value) == homePoint.position) {
            homeAirfield = e.value;
            return;
        }
    }
}

int32_t TpRegionRadiusKm() {
    constexpr int32_t kRadii[] = {200, 300, 600};
    const int32_t choice = pilotRecords[kTpRegion].value;
    return choice >= 0 && choice < 3 ? kRadii[choice] : -1;
}
