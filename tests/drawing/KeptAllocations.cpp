// Leak-checker exceptions for the drawing test executables (ASan builds): what is
// kept for the whole run by design, and the offscreen renderer's own bookkeeping.
//   - loadFont keeps the decoded font picture allocated until the process ends;
//   - OSMesa keeps internal state it allocates while a context is made current.
// Only these allocation stacks are exempt; any other leak still fails the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:GLServer::loadFont\n"
           "leak:libOSMesa.so\n";
}
