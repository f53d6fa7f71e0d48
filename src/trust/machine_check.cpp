// Whether a results file reads as a run of the machine whose facts vant-submit read.
#include "machine_check.h"

#include "processor_group.h"
#include "run_marks.h"
#include "trailer_value.h"

namespace {
// What names the processor on a topology line: the rest of the line after it.
constexpr const char* TOPOLOGY_MODEL = " model=";

// The topology line of the one machine data ran on (null: none, or several hosts).
const std::string* machine_topology(const ResultsData& data) {
  if (data.cluster.present)
    return data.cluster.hosts.size() == 1 ? &data.cluster.hosts[0].topology : nullptr;
  return data.header.present ? &data.header.topology : nullptr;
}

// The sign that where (the file's text naming a processor) names another than the facts' model.
void check_processor(const std::string& where, const std::string& named, const MachineFacts& facts,
                     std::vector<std::string>* signs) {
  if (!processors_differ(named, facts.processor_model)) return;
  signs->push_back(where + " names the processor \"" + named + "\", this machine's is \"" +
                   facts.processor_model + "\"");
}
}  // namespace

std::vector<std::string> other_machine_signs(const ResultsData& data, const MachineFacts& facts) {
  std::vector<std::string> signs;
  if (data.trailer.present) {
    check_processor("the file", trailer_value(&data.trailer, "processor"), facts, &signs);
  }
  const std::string* topology = machine_topology(data);
  if (topology == nullptr) return signs;
  const size_t model = topology->find(TOPOLOGY_MODEL);
  if (model != std::string::npos) {
    check_processor("the file's topology line",
                    topology->substr(model + std::char_traits<char>::length(TOPOLOGY_MODEL)), facts,
                    &signs);
  }
  if (facts.logical_processors <= 0) return signs;
  const std::string logical = std::to_string(facts.logical_processors);
  int threads = 0;
  if (topology_threads(*topology, &threads) && threads != facts.logical_processors) {
    signs.push_back("the file's topology line names " + std::to_string(threads) +
                    " hardware threads, this machine has " + logical + " logical processors");
  }
  if (kernel_count(&data) > facts.logical_processors) {
    signs.push_back("the file ran " + std::to_string(kernel_count(&data)) +
                    " copies at once, this machine has " + logical + " logical processors");
  }
  return signs;
}
