/*
 * Holds the single definition of the shared centre-notice list declared in the header.
 */
#include "shell/CentreNoticeList.h"

std::list<std::unique_ptr<CENTRE_NOTICE>> CentreNoticeList;
