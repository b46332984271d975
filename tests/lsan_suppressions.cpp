// System libraries keep caches for the life of the process; LeakSanitizer is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libSDL2\n"
         "leak:libX11.so\n"
         "leak:libdbus-1.so\n"
         "leak:libespeak-ng.so\n";
}
