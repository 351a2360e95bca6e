#pragma once
// The system's alert sound (the beep of a refused click). Every alert sound of the program goes
// through playAlertSound, so the number played can be read back (tests count them).
//
// On X11 it rings the display's bell through libX11, loaded on first use with a connection of its
// own; without a display or the library it plays nothing (and still counts). Message thread only.
namespace sx::platform
{
void playAlertSound();

// How many alert sounds playAlertSound has played since the process started.
int alertSoundCount();
} // namespace sx::platform
