// A process-wide request, safe to make from a signal handler, that timed runs end early.
#ifndef VANT_STOP_REQUEST_H
#define VANT_STOP_REQUEST_H

// Asks every timed run to end after its current trial. Async-signal-safe.
void request_stop();

// Whether a stop has been requested and not cleared since. Async-signal-safe.
bool stop_requested();

// Withdraws the request, so later timed runs make all their trials.
void clear_stop_request();

#endif
