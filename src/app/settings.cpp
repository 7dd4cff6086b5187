#include "app/settings.h"

runSettings_t runSettings;

void resetRunSettings() { runSettings = runSettings_t{}; }
