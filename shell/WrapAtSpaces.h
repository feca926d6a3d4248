#pragma once

// Whether text boxes break a long line at its last space (feature 52) rather than at the character
// that overflows. Set once by GameInit from the process's feature table, so a table that a test
// installs without start-up leaves text breaking at the character, and off until then.
extern bool WrapAtSpaces;
