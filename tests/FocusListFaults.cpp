// Every test fails on a focus list the soft-key machine refused: a page that registers more
// records than the list holds, or records of windows not on it, is a fault wherever it happens.
#include "ui/SoftKeys.h"

#include <gtest/gtest.h>

namespace {

const bool installed = [] {
    SetFocusListFaultHandler(
        [](const char* what) { ADD_FAILURE() << "focus list refused: " << what; });
    return true;
}();

} // namespace
