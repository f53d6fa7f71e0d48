// The benchmark's clock: elapsed real time in whole milliseconds since start-up.
#ifndef VANT_CLOCK_H
#define VANT_CLOCK_H

// A source of seconds; the real one is seconds_since_start, tests hand in fakes.
using ClockFn = double (*)();

/*
** Seconds of real time since an origin fixed before main runs, always a whole number of
** milliseconds. Reads a monotonic clock, so changes of the time of day do not move it.
*/
double seconds_since_start();

#endif
