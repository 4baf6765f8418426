// Reading a flight source's file whole, with a message naming it when that fails.
#pragma once

#include <string>
#include <string_view>

// Reads the regular file `path` into `text` (at most 256 MiB); false with a message naming the
// file in `error` when it is missing, not a regular file, unreadable or too large.
bool ReadSourceFile(const std::string& path, std::string& text, std::string* error);
// The file's name without its directory.
std::string SourceFileName(const std::string& path);
// Takes the next line off the front of `text`, without its line end: LF, CR LF or a CR alone
// (files from older systems end their lines so).
std::string_view NextLine(std::string_view& text);
