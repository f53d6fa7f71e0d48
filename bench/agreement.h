// The start-up check that every benchmarked kernel and the plain one give the same gaps.
#ifndef VANT_BENCH_AGREEMENT_H
#define VANT_BENCH_AGREEMENT_H

/*
** Runs every benchmarked kernel and the plain one on several grids over a range of subinterval
** counts and compares the gaps bit for bit. On the first difference prints both gaps and the
** kernel's name to standard error and aborts; otherwise prints how many cases agreed.
*/
void check_kernels_agree();

#endif
