#pragma once
// Marks on the road from launch to the first rendered photo, for finding where start-up time goes.
// With SX_LAUNCH_TRACE set (to anything), each mark writes one line to standard error:
// "launch <ms since the first mark> <thread> <thread's processor ms> <what>". Without it a mark costs one load and a test.
namespace sx
{
bool isLaunchTraceOn();
void launchMark (const char* what);
} // namespace sx
