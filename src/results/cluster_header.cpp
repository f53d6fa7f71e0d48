// Reading the lines that open the results file of a cluster run, before its data lines.
#include "cluster_header.h"

#include <cstring>

namespace {
// The label of each step's line.
constexpr const char* STEP_LABELS[] = {RANKS_LABEL, COPIES_LABEL, HOSTS_LABEL, HOST_LABEL,
                                       TOPOLOGY_LABEL};

// A label without its trailing blank, for messages.
int shown_length(const char* label) {
  return static_cast<int>(std::strlen(label)) - 1;
}

// The refusal of a line that is not the one the header expects next.
bool fail_unexpected(const ClusterReading* reading, int32_t number, ParseError* error) {
  const char* wanted = STEP_LABELS[reading->next];
  if (reading->next == CLUSTER_HOST) {
    return fail(error, number, "expected \"%.*s\" for host %zu of %d", shown_length(wanted), wanted,
                reading->names.size() + 1, reading->hosts);
  }
  // A previous label exists here: parse_results starts a cluster only on a first line that begins
  // with RANKS_LABEL, so next is past CLUSTER_RANKS by the time a line can be missing.
  const char* before = STEP_LABELS[reading->next - 1];
  return fail(error, number, "expected \"%.*s\" after \"%.*s\"", shown_length(wanted), wanted,
              shown_length(before), before);
}

// Reads "RANKS NAME", one host's rank count and name, into cluster's hosts.
bool read_host(Line value, int32_t number, ClusterReading* reading, ClusterHeader* cluster,
               ParseError* error) {
  const void* blank = std::memchr(value.text, ' ', value.length);
  const size_t count_length =
      blank != nullptr ? static_cast<const char*>(blank) - value.text : value.length;
  ClusterHost host{0, "", ""};
  if (!read_count({value.text, count_length}, cluster->ranks, "rank count", number, &host.ranks,
                  error)) {
    return false;
  }
  // Adding the bool skips the blank: "4 node7" has count_length 1, so the name starts at byte 2
  // and is 5 long. Without a blank the name comes out empty and is refused below.
  const std::string_view name(value.text + count_length + (blank != nullptr),
                              value.length - count_length - (blank != nullptr));
  if (name.empty() || name.find(' ') != std::string_view::npos) {
    return fail(error, number, "host name is missing or holds a blank");
  }
  // The set keeps views, not copies, so the file's bytes must stay in place while the header is
  // being read.
  if (!reading->names.insert(name).second) {
    return fail(error, number, "host \"%.24s\" is listed twice", std::string(name).c_str());
  }
  reading->listed_ranks += host.ranks;
  const bool last = static_cast<int32_t>(reading->names.size()) == reading->hosts;
  // Too many ranks are refused at once, too few only at the last host. With 8 ranks on 2 hosts, a
  // first host of 4 passes, and a second of 3 fails because 7 is not 8.
  if (reading->listed_ranks > cluster->ranks || (last && reading->listed_ranks != cluster->ranks)) {
    return fail(error, number, "hosts 1 to %zu hold %lld ranks, not the %d of \"#Ranks:\"",
                reading->names.size(), static_cast<long long>(reading->listed_ranks),
                cluster->ranks);
  }
  host.name = name;
  // Added only after every check, with the topology still empty; the next line fills it in through
  // hosts.back().
  cluster->hosts.push_back(host);
  return true;
}
}  // namespace

bool takes_cluster_line(const ClusterReading* reading, Line line) {
  return reading->next != CLUSTER_DONE || begins_with(line, HOST_LABEL) ||
         begins_with(line, TOPOLOGY_LABEL);
}

bool read_cluster_line(Line line, int32_t number, ClusterReading* reading, ClusterHeader* cluster,
                       ParseError* error) {
  // This must come before STEP_LABELS is indexed, as CLUSTER_DONE has no label there.
  if (reading->next == CLUSTER_DONE) {
    return fail(error, number, "more host lines than \"#Hosts: %d\" gives", reading->hosts);
  }
  if (!begins_with(line, STEP_LABELS[reading->next])) {
    return fail_unexpected(reading, number, error);
  }
  Line value;
  if (!read_header_value(line, STEP_LABELS[reading->next], number, &value, error)) return false;
  const ClusterStep step = reading->next;
  bool read = true;
  // The order of the steps matters: cluster->ranks, read first, is the limit for the host count
  // and for each host's rank count.
  if (step == CLUSTER_RANKS) {
    read = read_count(value, INT32_MAX, "ranks", number, &cluster->ranks, error);
  } else if (step == CLUSTER_COPIES) {
    read = read_count(value, COPIES_MAX, "copies", number, &cluster->copies, error);
  } else if (step == CLUSTER_HOSTS) {
    read = read_count(value, cluster->ranks, "hosts", number, &reading->hosts, error);
  } else if (step == CLUSTER_HOST) {
    read = read_host(value, number, reading, cluster, error);
  } else {
    // hosts is not empty here, since this step is reached only after read_host has added a host.
    cluster->hosts.back().topology.assign(value.text, value.length);
  }
  if (!read) return false;
  const bool more_hosts = static_cast<int32_t>(cluster->hosts.size()) < reading->hosts;
  // Steps follow the enum's order until a topology line, which goes back to CLUSTER_HOST while
  // hosts remain. Two hosts give HOST, TOPOLOGY, HOST, TOPOLOGY, DONE.
  reading->next = step != CLUSTER_TOPOLOGY ? static_cast<ClusterStep>(step + 1)
                  : more_hosts             ? CLUSTER_HOST
                                           : CLUSTER_DONE;
  return true;
}

bool finish_cluster_header(const ClusterReading* reading, int32_t number, ParseError* error) {
  // parse_results passes the number after the last line, so a file cut off after a host line is
  // told there that its topology line is missing.
  return reading->next == CLUSTER_DONE || fail_unexpected(reading, number, error);
}
