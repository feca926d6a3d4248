/*
 * Defines the pending interface request, starting with nothing pending.
 */
#include "shell/PendingUiRequest.h"

#include "shell/UiRequest.h"

UiRequest PendingUiRequest = UiRequest::None;
