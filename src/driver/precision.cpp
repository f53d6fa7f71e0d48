// Start-up: 53-bit precision for the x87 unit, so that its results round as IEEE doubles do.
#include "precision.h"

#if (defined(__i386__) || defined(__x86_64__)) && __has_include(<fpu_control.h>)
#include <fpu_control.h>

void use_double_precision() {
  fpu_control_t control;
  _FPU_GETCW(control);
  control = (control & ~_FPU_EXTENDED) | _FPU_DOUBLE;  // the precision field: 53 bits
  _FPU_SETCW(control);
}
#elif defined(__i386__) && !defined(__SSE2_MATH__)
#error "x87 arithmetic needs <fpu_control.h> to set 53-bit precision"
#else
void use_double_precision() {}  // no register wider than a double
#endif
