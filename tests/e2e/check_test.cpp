// vant --check on this machine, a virtual machine: it names the hypervisor and is not fit.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fitness_check.h"
#include "machine_readings.h"
#include "program_run.h"
#include "support.h"

TEST(Check, NamesTheHypervisorOfThisVirtualMachine) {
  std::string vendor;
  if (read_cpuid_hypervisor(&vendor) != CPUID_HYPERVISOR) {
    GTEST_SKIP() << "the processor's cpuid has no hypervisor bit: this is no virtual machine";
  }
  RunSetup setup;
  setup.arguments = {"--check"};
  setup.real_clock = true;  // the check waits a real second between its readings
  const RunOutcome run = run_program(fresh_folder(), setup);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 1) << run.console;
  EXPECT_EQ(run.errors, "");
  const char* known = hypervisor_name(vendor);
  const std::string named =
      known != nullptr ? std::string(known) + " (cpuid hypervisor bit, vendor text " + vendor
      : vendor.empty() ? "present (cpuid hypervisor bit"
                       : vendor + " (cpuid hypervisor bit";
  EXPECT_NE(run.console.find("  SPOILS   Hypervisor: " + named), std::string::npos) << run.console;
  // Nine conditions, each with its verdict, a "What to do" line under each that spoils, and
  // the verdict on the machine last.
  const std::regex shape(
      "What on this machine spoils timings now:\n"
      "((  (ok      |unknown ) [A-Z][a-z ]+: [^\n]+\n)|"
      "(  SPOILS   [A-Z][a-z ]+: [^\n]+\n           What to do: [^\n]+\n)){9}"
      "Not fit to measure: [1-9] conditions? spoils? timings\\.\n");
  EXPECT_TRUE(std::regex_match(run.console, shape)) << run.console;
}
