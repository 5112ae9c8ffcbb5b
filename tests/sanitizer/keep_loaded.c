/* keep-loaded: preloaded into the sanitizer test runs (scripts/test-sanitizers)
 * so that no shared library is ever unloaded. The GL driver's libraries are
 * opened and closed by libEGL/libGL at run time; once unloaded, what they
 * allocated shows in LeakSanitizer's reports with stacks of unknown modules.
 * Kept loaded, those records resolve to the driver and the libraries'
 * own teardown (or its absence) is plain to see: our code's leaks are then
 * the only reports left. Built without the sanitizers: every process of the
 * run (shells, ffmpeg) gets it. */
int dlclose(void* handle);

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
