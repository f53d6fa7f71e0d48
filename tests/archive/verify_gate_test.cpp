// The verification gate: a kernel count, a byte budget and a short queue, first come first served.
#include "verify_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int32_t LONG_WAIT_MS = 60000;

// Waits until gate holds waiting tickets in its queue.
void wait_for_queue(VerifyGate* gate, size_t waiting) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(gate->mutex);
      if (gate->queue.size() == waiting) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

TEST(VerifyGate, TurnsAwayWhatNoWaitWouldAdmit) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{10, 2, 1000, 4, LONG_WAIT_MS});
  EXPECT_EQ(gate_enter(&gate, 1001, ""), GATE_TOO_LARGE);
  EXPECT_EQ(gate_enter(&gate, 1000, ""), GATE_ENTERED);
  gate_leave(&gate, 1000, "");
}

// The smallest verifications pass beside a full gate and take nothing from it.
TEST(VerifyGate, LetsTheSmallestPassAtOnce) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{10, 1, 1000, 0, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 500, ""), GATE_ENTERED);
  EXPECT_EQ(gate_enter(&gate, 11, ""), GATE_BUSY);  // no queue at all
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
  for (int i = 0; i < 3; ++i) gate_leave(&gate, 10, "");
  EXPECT_EQ(gate.running, 1);
  EXPECT_EQ(gate.bytes_in_use, 500u);
  gate_leave(&gate, 500, "");
}

// With the queue full a further upload is turned away at once; one that waits past its limit
// is turned away then.
TEST(VerifyGate, TurnsAwayBeyondTheQueueAndAfterTheWait) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{0, 1, 1000, 1, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
  std::thread waiter([&] {
    EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
    gate_leave(&gate, 10, "");
  });
  wait_for_queue(&gate, 1);
  EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_BUSY);  // at once: the test would hang otherwise
  gate_leave(&gate, 10, "");
  waiter.join();

  gate.limits.wait_ms = 20;
  ASSERT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
  EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_BUSY);
  gate_leave(&gate, 10, "");
  EXPECT_TRUE(gate.queue.empty());
}

// A small upload behind a large one waits its turn rather than overtaking it, though it would
// fit beside the kernel that runs; and it enters once the large one has left room for it.
TEST(VerifyGate, KeepsTheBudgetInOrderOfArrival) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{0, 2, 1000, 8, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 600, ""), GATE_ENTERED);
  std::thread large([&] { EXPECT_EQ(gate_enter(&gate, 700, ""), GATE_ENTERED); });
  wait_for_queue(&gate, 1);
  std::thread small([&] { EXPECT_EQ(gate_enter(&gate, 350, ""), GATE_ENTERED); });
  wait_for_queue(&gate, 2);  // 350 would fit beside 600, but 700 came first
  gate_leave(&gate, 600, "");
  large.join();
  wait_for_queue(&gate, 1);  // 350 does not fit beside 700
  EXPECT_EQ(gate.bytes_in_use, 700u);
  gate_leave(&gate, 700, "");
  small.join();
  EXPECT_EQ(gate.bytes_in_use, 350u);
  EXPECT_EQ(gate.running, 1);
}

// One address holds at most one kernel or place in the queue: its second upload is turned away
// at once while another address's is taken, and its next enters once the first has left. One
// turned away for a full queue or a wait run out holds nothing; a local import is not bounded.
TEST(VerifyGate, TakesOneVerificationPerSender) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{0, 2, 1000, 1, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 10, "192.0.2.1"), GATE_ENTERED);
  EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.1"), GATE_SENDER_BUSY);
  ASSERT_EQ(gate_enter(&gate, 10, "192.0.2.2"), GATE_ENTERED);
  std::thread waiter([&] {
    EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.3"), GATE_ENTERED);
    gate_leave(&gate, 10, "192.0.2.3");
  });
  wait_for_queue(&gate, 1);
  EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.3"), GATE_SENDER_BUSY);  // waiting counts too
  EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.4"), GATE_BUSY);         // the queue is full
  gate_leave(&gate, 10, "192.0.2.1");
  waiter.join();
  EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.1"), GATE_ENTERED);

  gate.limits.wait_ms = 20;
  EXPECT_EQ(gate_enter(&gate, 10, "192.0.2.4"), GATE_BUSY);  // the wait ran out
  EXPECT_EQ(gate.senders, (std::set<std::string>{"192.0.2.1", "192.0.2.2"}));
  gate_leave(&gate, 10, "192.0.2.1");
  gate_leave(&gate, 10, "192.0.2.2");
  EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
  EXPECT_EQ(gate_enter(&gate, 10, ""), GATE_ENTERED);
  EXPECT_TRUE(gate.senders.empty());
}
