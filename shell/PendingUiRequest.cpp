#include "shell/PendingUiRequest.h"

int PendingUiRequest = 0;
