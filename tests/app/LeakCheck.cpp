// The tests of this program bring up the whole application, with its OpenGL context. Under Xvfb
// the GL driver keeps two small blocks reachable only from a visual list the framework never frees
// (suppressed by name), and the driver is unloaded before the leak check runs, so its blocks can
// no longer be matched to it. The leak check is therefore off for this program only; memory
// errors and undefined behaviour are still checked (the sanitizer runtime calls this at exit; in
// builds without it, nothing does).
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
