// Suppressions that ThreadSanitizer reads at start-up when a test executable is built with it.
// Qt and GLib are not built with the sanitizer: Qt's thread pool (image conversion and scaling split
// over worker threads, each with GLib's event dispatcher and its allocator) hands work over through
// futex-based locks that the sanitizer cannot see, so the allocations and copies made inside those
// libraries look like races with the thread that started them. The calls that come from those
// libraries are therefore left unchecked; our code is checked in full.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n";
}
