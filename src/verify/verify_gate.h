// The bound on what verification may cost at once: a few kernels running, a byte budget for their
// work arrays, a short queue of uploads waiting for them, and one of them per sender.
#ifndef VANT_VERIFY_GATE_H
#define VANT_VERIFY_GATE_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>

// The gate's limits.
struct GateLimits {
  uint64_t unqueued_bytes;  // a verification this small runs at once, beside the others: its
                            // kernel takes a millisecond, and the server's threads bound their sum
  int32_t running;          // kernels verifying at once (one thread each)
  uint64_t budget_bytes;    // work arrays of all of them together
  int32_t waiting;          // uploads that may wait for room; one more is turned away at once
  int32_t wait_ms;          // how long one may wait before it is turned away
};

// The gate's state; share one among all the threads that verify.
struct VerifyGate {
  GateLimits limits;
  std::mutex mutex;
  std::condition_variable changed;
  int32_t running = 0;
  uint64_t bytes_in_use = 0;
  std::deque<uint64_t> queue;  // the tickets waiting, in order of arrival
  uint64_t next_ticket = 0;
  std::set<std::string> senders;  // those with a verification running or waiting
};

enum GateEntry : int32_t {
  GATE_ENTERED = 0,      // go ahead; call gate_leave with the same bytes afterwards
  GATE_BUSY = 1,         // the queue is full or the wait ran out: try again later
  GATE_TOO_LARGE = 2,    // bytes exceed the whole budget: no wait would help
  GATE_SENDER_BUSY = 3,  // the sender's previous verification still runs or waits: try later
};

// Sets gate's limits; call before any other thread uses it.
void gate_setup(VerifyGate* gate, GateLimits limits);

/*
** Waits, in order of arrival, until a kernel may run and bytes fit in the budget, for at most
** the limits' wait; an upload that finds the queue full is turned away at once, and so is one
** whose sender (its address; empty: a local import, unbounded) has another running or waiting,
** so that one address holds at most one kernel or place in the queue. bytes up to the limits'
** unqueued_bytes enter at once and count for nothing.
*/
GateEntry gate_enter(VerifyGate* gate, uint64_t bytes, const std::string& sender);

// Gives back what gate_enter took for sender.
void gate_leave(VerifyGate* gate, uint64_t bytes, const std::string& sender);

#endif
