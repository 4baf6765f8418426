// What kind of the pilot's files a file is, told by its content alone (a name's ending says
// nothing): an airspace file (OpenAir keyword lines), a waypoint file (CUP or the unit's own
// form), a flight log (IGC) or a recorded NMEA stream. The web page takes the pilot's files by
// it and refuses the others.
#pragma once

#include <string>

enum class FileKind { None, Airspace, Waypoints, Igc, Nmea };

// Looks at the first 64 KiB of the file (any size, any content; a missing or unreadable file is
// None).
FileKind FileKindOf(const std::string& path);
// The same for bytes in memory.
FileKind FileKindOfText(const std::string& bytes);
// "airspace", "waypoints", "igc", "nmea", or "" for None.
const char* FileKindName(FileKind kind);
