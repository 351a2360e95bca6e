#pragma once
// Loading the OpenGL driver takes a good part of a launch (with a software driver, its code
// generator too). The warm-up loads it on a thread of its own, over a display connection of its
// own, while the window is built; attaching the context on the message thread later finds it
// loaded. The attachment waits for the warm-up first (the driver's own start-up is not made to run
// on two threads at once), and the warm-up's connection stays open while the application runs, so
// the driver is not unloaded in between. When no thread can be made, the warm-up loads the driver
// on the message thread as it starts. All calls are made on the message thread.
//
// The warm-up also finds out whether the driver draws with a graphics processor: a display
// without direct rendering has only a software rasteriser (and is not warmed up at all), and
// Mesa's drivers say so themselves. A software rasteriser (a machine or a virtual display without
// a graphics processor) draws the window through GL several times slower than the framework's own
// renderer does without it. SX_OPENGL set to "1" or "on" warms up and attaches regardless.
namespace sx
{
enum class OpenGLDriver
{
    unknown, // not asked yet, or the driver does not say
    hardware,
    software
};

// True when the environment's SX_OPENGL asks for the OpenGL view whatever the driver.
bool isOpenGLForcedOn();
// Starts the warm-up once the window system is open (a second call does nothing).
void startOpenGLWarmUp();
// Waits for the warm-up's thread to finish; its connection stays open.
void waitForOpenGLWarmUp();
// Waits for the warm-up and closes its connection (when the application ends).
void finishOpenGLWarmUp();
// What the finished warm-up learned of the screen's driver (unknown while it runs).
OpenGLDriver warmedUpOpenGLDriver();
} // namespace sx
