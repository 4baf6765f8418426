// Reading a flight source's file whole, with a message naming it when that fails.
#pragma once

#include <string>
#include <string_view>

// Reads the regular file `path` into `text` (at most 256 MiB); false with a message naming the
// file in `error` when it is missing, not a regular file, unreadable or too large.
bool ReadSourceFile(const std::string& path, std::string& text, std::string* error);
// The file's name without its directory.
std::string SourceFileName(const std::string& path);

// Takes the next line off the front of `text` (without its line break). A line ends at a line
// feed, a carriage return before it not being part of the line; a text without any line feed
// (an old Mac file) has its lines ended by carriage returns. `lineFeeds` is whether the whole
// text has a line feed (TextHasLineFeeds), told once.
std::string_view TakeLine(std::string_view& text, bool lineFeeds);
bool TextHasLineFeeds(std::string_view text);
