// Value formatting: every number a field shows is a 32-bit integer in a fixed scale given by
// its format kind (0..36). FormatValue turns the pair into Latin-1 text; the knob editor uses
// the same kind to decide how far one detent moves the value.
#pragma once

#include <cstdint>

// Size a FormatValue buffer must have at least.
inline constexpr int kFormatBufferSize = 20;
// Longest text FormatValue writes for any value and kind.
inline constexpr int kFormatMaxLength = 16;

// Writes value in the format of kind into buffer (at least kFormatBufferSize bytes) as a
// zero-terminated Latin-1 text and returns its length. Kinds outside 0..36 print as "%10d".
int FormatValue(int32_t value, int32_t kind, char* buffer);

// Change of a value of format kind per knob detent: firstAxisStep per first-axis count (the
// fine axis) and secondAxisStep per second-axis count (the coarse axis). Returns false, and
// sets both steps to 0, for kinds the knob cannot edit.
bool KnobStep(int32_t kind, int32_t& firstAxisStep, int32_t& secondAxisStep);

// Total change of a value of format kind for `coarse` second-axis and `fine` first-axis
// counts; 0 for kinds the knob cannot edit. Computed in 64 bits so the caller can clamp
// before narrowing.
int64_t KnobChange(int32_t kind, int32_t coarse, int32_t fine);
