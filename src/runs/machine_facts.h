// What vant-submit read on the machine that ran a benchmark, sent beside the file and kept
// apart from it: the record, its JSON (the upload's header and the API's object) and its bounds.
#ifndef VANT_RUNS_MACHINE_FACTS_H
#define VANT_RUNS_MACHINE_FACTS_H

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// The request header that carries a run's machine facts, as one line of ASCII JSON.
constexpr const char* MACHINE_FACTS_HEADER = "Vant-Machine-Facts";

// The facts fit in a few hundred bytes; a header past 4 KiB holds something else.
constexpr size_t LARGEST_MACHINE_FACTS = 4096;
// A model name, an operating system's name or a kernel's release is one short line.
constexpr size_t LONGEST_FACT_TEXT = 200;

// The facts, each as the machine gave it; 0, -1 or empty where it gave nothing. Claims of the
// sender, as the file is: nothing here was measured by the archive.
struct MachineFacts {
  std::string processor_model;  // the first processor's model name
  double clock_mhz;             // the first processor's clock rate when read, MHz
  double max_clock_mhz;         // the highest clock rate the first processor may run at, MHz
  int64_t logical_processors;
  int64_t l1d_cache_bytes, l2_cache_bytes, l3_cache_bytes;  // the first processor's
  int64_t memory_bytes;                                     // the memory the system sees
  std::string operating_system;                             // its release's pretty name
  std::string kernel;                                       // the kernel's release
  int64_t hypervisor;           // 1 a hypervisor runs the machine, 0 none was seen, -1 unknown
  std::string hypervisor_name;  // the hypervisor's type where the machine names it
  std::string governor;         // the first processor's frequency governor
};

// Facts with nothing known: every number 0 (the hypervisor -1), every text empty.
MachineFacts no_machine_facts();

// The facts as a JSON object, its keys in alphabetical order, the unknown ones left out; the
// keys are those parse_machine_facts reads.
void to_json(nlohmann::json& object, const MachineFacts& facts);

// The facts (to_json) as a one-line JSON object of ASCII, every other character escaped.
std::string machine_facts_json(const MachineFacts& facts);

/*
** Reads text (machine_facts_json's form) strictly into *facts: at most LARGEST_MACHINE_FACTS
** bytes, one JSON object whose known keys hold a value of their type in its range or null
** (texts valid UTF-8 of at most LONGEST_FACT_TEXT bytes without control characters; numbers
** finite, positive and below each one's bound), keys it does not know being a later sender's
** and passed over. False with one line in *reason naming the key at fault.
*/
bool parse_machine_facts(const std::string& text, MachineFacts* facts, std::string* reason);

#endif
