// Default fonts of the widgets that have one.
#include "core/kit/KitCore.h"

namespace kit {
const GUI_FONT* defaultButtonFont = &GUI_Font13_1;
const GUI_FONT* defaultEditFont = &GUI_Font13_1;
const GUI_FONT* defaultListboxFont = &GUI_Font13_1;
} // namespace kit
