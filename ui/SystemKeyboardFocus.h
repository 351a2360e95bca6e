#pragma once
// Where the display's keyboard focus is, beyond what the framework tells. Message thread only.

// True when the display's keyboard focus is on no window of any program: on nothing or on the
// root window, where it falls back when the window holding it goes (a pop-up menu's, clicked).
// False without an X display, and while the focus follows the pointer.
bool sxSystemFocusOnNoWindow();
