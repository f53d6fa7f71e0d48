// The start-up check that the benchmarked kernel and the plain one give the same gaps.
#ifndef VANT_BENCH_AGREEMENT_H
#define VANT_BENCH_AGREEMENT_H

/*
** Runs both kernels on several grids over a range of subinterval counts and compares the gaps
** bit for bit. On the first difference prints both gaps to standard error and aborts; otherwise
** prints one line saying how many cases agreed.
*/
void check_kernels_agree();

#endif
