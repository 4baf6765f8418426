// Defaults given to widgets when they are created.
#include "core/kit/WidgetCore.h"

namespace kit {

const GUI_FONT* defaultButtonFont = &GUI_Font13_1;
const GUI_FONT* defaultEditFont = &GUI_Font13_1;
const GUI_FONT* defaultListboxFont = &GUI_Font13_1;
const GUI_FONT* defaultDropdownFont = &GUI_Font13_1;
const WIDGET_EFFECT* defaultEffect = &WIDGET_Effect_Simple;

// Repeats the initial values above, so the two lists must be kept equal. A default missing here
// would keep its changed value after a reset.
void ResetWidgetDefaults() {
    defaultButtonFont = &GUI_Font13_1;
    defaultEditFont = &GUI_Font13_1;
    defaultListboxFont = &GUI_Font13_1;
    defaultDropdownFont = &GUI_Font13_1;
    defaultEffect = &WIDGET_Effect_Simple;
}

} // namespace kit
