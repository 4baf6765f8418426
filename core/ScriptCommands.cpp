#include "core/ScriptCommands.h"

#include "core/FlightSources.h"
#include "core/frame/SIM.h"

#include <iterator>
#include <string>

namespace {

// `P nmea "SENTENCE"`: one NMEA sentence handed to the flight source at pass P, as a stream
// would bring it; the script then flies an NMEA source opened on "script" (`--nmea script`,
// which nx320 chooses itself for a script with nmea lines and no source of its own).
std::string FeedNmea(const std::string& sentence, int) {
    if (CurrentFlightSource().Feed(sentence)) return "";
    return "the flight source takes no sentences (fly --nmea script)";
}

// One row per command: its name, its argument (none, a quoted text, or a number with its range),
// what it does, and the flight source it needs (kind and value, as --KIND VALUE), if any.
constexpr SIM_SCRIPT_COMMAND kCommands[] = {
    {"nmea", SIM_SCRIPT_TEXT, 0, 0, FeedNmea, "nmea", "script"},
};

} // namespace

void ConnectScriptCommands() {
    SIM_SetScriptCommands(kCommands, static_cast<int>(std::size(kCommands)));
}
