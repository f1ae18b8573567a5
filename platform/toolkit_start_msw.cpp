// Toolkit start under Windows: nothing to ask beforehand.
#include "platform/toolkit_start.h"

void BeforeToolkitStarts() {}

void AfterToolkitStarted() {}
