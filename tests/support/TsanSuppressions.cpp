// Suppressions that ThreadSanitizer reads at start-up when a test executable is built with it.
// Qt is not built with the sanitizer: its thread pool (image conversion and scaling split over
// worker threads) hands work over through futex-based locks that the sanitizer cannot see, so the
// allocations and copies of Qt's own code look like races with the thread that started them. The
// calls that come from Qt's libraries are therefore left unchecked; our code is checked in full.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n";
}
