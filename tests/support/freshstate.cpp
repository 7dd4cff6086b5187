/*
 * Resets the shared state step by step, with the captured log taken and its run folder released
 * before the log is started again.
 */
#include "support/freshstate.h"

#include "app/options.h"
#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "mapin/resource.h"
#include "platform/console.h"
#include "support/logcapture.h"

void resetProgramState() {
    resetRunSettings();
    selectedSectors.clear();
    selectedSectorCount = 0;
    clearOptions();
    takeCapturedLog();
    releaseCapturedRunFolder();
    startLog(0, "");
    releaseContainer();
    consoleForgetColumn();
}
