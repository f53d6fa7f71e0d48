// The verification gate: first come, first served, within a kernel count, a byte budget and one
// verification per sender.
#include "verify_gate.h"

#include <algorithm>
#include <chrono>

void gate_setup(VerifyGate* gate, GateLimits limits) {
  gate->limits = limits;
}

GateEntry gate_enter(VerifyGate* gate, uint64_t bytes, const std::string& sender) {
  if (bytes <= gate->limits.unqueued_bytes) return GATE_ENTERED;
  if (bytes > gate->limits.budget_bytes) return GATE_TOO_LARGE;
  std::unique_lock<std::mutex> lock(gate->mutex);
  if (!sender.empty() && !gate->senders.insert(sender).second) return GATE_SENDER_BUSY;
  if (gate->queue.empty() && gate->running < gate->limits.running &&
      gate->bytes_in_use + bytes <= gate->limits.budget_bytes) {
    ++gate->running;  // nobody waits and it fits: no queue at all
    gate->bytes_in_use += bytes;
    return GATE_ENTERED;
  }
  if (gate->queue.size() >= static_cast<size_t>(gate->limits.waiting)) {
    gate->senders.erase(sender);
    return GATE_BUSY;
  }
  const uint64_t ticket = gate->next_ticket++;
  gate->queue.push_back(ticket);
  const auto fits = [&] {
    return gate->queue.front() == ticket && gate->running < gate->limits.running &&
           gate->bytes_in_use + bytes <= gate->limits.budget_bytes;
  };
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(gate->limits.wait_ms);
  const bool entered = gate->changed.wait_until(lock, deadline, fits);
  gate->queue.erase(std::find(gate->queue.begin(), gate->queue.end(), ticket));
  if (entered) {
    ++gate->running;
    gate->bytes_in_use += bytes;
  } else {
    gate->senders.erase(sender);
  }
  gate->changed.notify_all();  // the next in the queue may now be first
  return entered ? GATE_ENTERED : GATE_BUSY;
}

void gate_leave(VerifyGate* gate, uint64_t bytes, const std::string& sender) {
  if (bytes <= gate->limits.unqueued_bytes) return;
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    --gate->running;
    gate->bytes_in_use -= bytes;
    gate->senders.erase(sender);
  }
  gate->changed.notify_all();
}
