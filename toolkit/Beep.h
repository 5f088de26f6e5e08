#pragma once

// The system bell for refused input. Counted, so that tests can hear it.
void Beep();
int BeepCount();
