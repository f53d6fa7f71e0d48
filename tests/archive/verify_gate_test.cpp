// The verification gate: a kernel count, a byte budget and a short queue, first come first served.
#include "verify_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
  gate_setup(&gate, GateLimits{2, 1000, 4, LONG_WAIT_MS});
  EXPECT_EQ(gate_enter(&gate, 1001), GATE_TOO_LARGE);
  EXPECT_EQ(gate_enter(&gate, 1000), GATE_ENTERED);
  gate_leave(&gate, 1000);
}

// With the queue full a further upload is turned away at once; one that waits past its limit
// is turned away then.
TEST(VerifyGate, TurnsAwayBeyondTheQueueAndAfterTheWait) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{1, 1000, 1, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 10), GATE_ENTERED);
  std::thread waiter([&] {
    EXPECT_EQ(gate_enter(&gate, 10), GATE_ENTERED);
    gate_leave(&gate, 10);
  });
  wait_for_queue(&gate, 1);
  EXPECT_EQ(gate_enter(&gate, 10), GATE_BUSY);  // at once: the test would hang otherwise
  gate_leave(&gate, 10);
  waiter.join();

  gate.limits.wait_ms = 20;
  ASSERT_EQ(gate_enter(&gate, 10), GATE_ENTERED);
  EXPECT_EQ(gate_enter(&gate, 10), GATE_BUSY);
  gate_leave(&gate, 10);
  EXPECT_TRUE(gate.queue.empty());
}

// Two kernels may run, but not two whose arrays together pass the budget; and a small upload
// behind a large one waits its turn rather than overtaking it.
TEST(VerifyGate, KeepsTheBudgetInOrderOfArrival) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{2, 1000, 8, LONG_WAIT_MS});
  ASSERT_EQ(gate_enter(&gate, 600), GATE_ENTERED);
  std::vector<int> order;
  std::mutex order_mutex;
  std::thread large([&] {
    EXPECT_EQ(gate_enter(&gate, 700), GATE_ENTERED);
    std::lock_guard<std::mutex> lock(order_mutex);
    order.push_back(700);
  });
  wait_for_queue(&gate, 1);
  std::thread small([&] {
    EXPECT_EQ(gate_enter(&gate, 100), GATE_ENTERED);
    std::lock_guard<std::mutex> lock(order_mutex);
    order.push_back(100);
  });
  wait_for_queue(&gate, 2);
  EXPECT_TRUE(order.empty());  // 100 would fit beside 600, but 700 came first
  gate_leave(&gate, 600);
  large.join();
  small.join();
  EXPECT_EQ(order, (std::vector<int>{700, 100}));
  EXPECT_EQ(gate.bytes_in_use, 800u);
  EXPECT_EQ(gate.running, 2);
}
