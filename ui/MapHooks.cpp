/*
 * Holds the one shared hook table, which a reset empties again.
 */
#include "ui/MapHooks.h"

MapHooks mapHooks;

void ResetMapHooks() {
    mapHooks = MapHooks{};
}
