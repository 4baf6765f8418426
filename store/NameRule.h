// The one name rule of the unit's points and tasks, applied by the catalogue (catalogue/) to
// every writer and by the point lists when they are built:
// - a name is trimmed of blanks (spaces and tabs) at both ends, cut to the length of its kind
//   (24 characters for a waypoint or airfield, 30 for a task), and trimmed again, so that a name
//   cut in the middle of a phrase keeps no trailing blank;
// - an empty name, or one of blanks only, is no name;
// - a name is unique across waypoints and airfields (and among the tasks), compared byte by byte
//   after trimming;
// - when two items meet under one name, both stay reachable: the one that came first in the
//   rule's order (the pilot's own before a data file's, then file order) keeps the name, the
//   other is listed with a mark: "~2", "~3" ... after its name, which is cut to make room so that
//   the marked name still fits its length. The mark is two or three plain ASCII characters that
//   every font of the unit draws, and a marked name is an ordinary name everywhere (chosen,
//   edited, exported and read back as it is listed).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

inline constexpr size_t kPointNameMax = 24;
inline constexpr size_t kTaskNameMax = 30;
inline constexpr size_t kRemarkMax = 40;

// Trims, cuts to `max` bytes and trims again.
std::string CleanName(std::string_view name, size_t max);
// The name under mark n (n >= 2), cut so that it fits `max`: "Felbertauern Tun~2".
std::string MarkedName(std::string_view name, int n, size_t max);
// The first free marked form of `name` (mark 2 on) for which `taken` answers false; "" when none
// of the marks up to 999 is free.
std::string FreeMarkedName(std::string_view name, size_t max,
                           const std::function<bool(const std::string&)>& taken);
