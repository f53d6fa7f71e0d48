// Start-up: the floating-point unit set to round every result to double precision.
#ifndef VANT_PRECISION_H
#define VANT_PRECISION_H

/*
** Sets the floating-point unit to round each result to a 53-bit significand where its registers
** are wider (the x87 unit of x86); does nothing where doubles are computed as doubles already.
** Called once, before any of the benchmark's arithmetic.
*/
void use_double_precision();

#endif
