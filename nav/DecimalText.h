// Reading a decimal number as the nearest double, without the locale and without the
// floating-point std::from_chars (which not every standard library offers).
#pragma once

#include <system_error>

// Reads the whole of [first, last), which must be "digits[.digits][(e|E)[sign]digits]" with at
// least one digit before the exponent (the callers check the form), as the nearest double. It
// answers as std::from_chars does for that text: std::errc{} with `value` set, or
// std::errc::result_out_of_range (value untouched) when the number is too large for a double
// or so small that it rounds to zero although a digit is not zero.
std::errc ReadDecimalText(const char* first, const char* last, double& value);
