#pragma once
// Loading the OpenGL driver takes a good part of a launch (with a software driver, its code
// generator too). The warm-up loads it on a thread of its own, over a display connection of its
// own, while the window is built; attaching the context on the message thread later finds it
// loaded. Both calls are made on the message thread.
namespace sx
{
// Starts the warm-up once the window system is open (a second call does nothing).
void startOpenGLWarmUp();
// Waits for the warm-up and closes its connection; the driver stays loaded for the window's.
void finishOpenGLWarmUp();
} // namespace sx
