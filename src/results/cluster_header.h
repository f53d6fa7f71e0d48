// Reading the lines that open the results file of a cluster run, before its data lines.
#ifndef VANT_RESULTS_CLUSTER_HEADER_H
#define VANT_RESULTS_CLUSTER_HEADER_H

#include <cstdint>
#include <set>
#include <string_view>

#include "results_parse.h"
#include "text_lines.h"

// The line a cluster header expects next, in the order the lines come.
enum ClusterStep : int32_t {
  CLUSTER_RANKS,
  CLUSTER_COPIES,
  CLUSTER_HOSTS,
  CLUSTER_HOST,
  CLUSTER_TOPOLOGY,
  CLUSTER_DONE
};

// How far a cluster header has been read.
struct ClusterReading {
  ClusterStep next;
  int32_t hosts;                     // as "#Hosts:" gives them
  int64_t listed_ranks;              // the ranks of the hosts listed so far
  std::set<std::string_view> names;  // the hosts listed so far, in the file's own bytes
};

// Whether line is one the cluster header reads: any line until its last host's topology, then
// a stray host line, which it refuses.
bool takes_cluster_line(const ClusterReading* reading, Line line);

/*
** Reads line number, the next line of a cluster header (the first is "#Ranks:"), into cluster.
** Returns false with error when it is not the line expected, its value is out of range, the
** hosts' ranks do not add up to the ranks, a host is listed twice, or it lists a host more.
*/
bool read_cluster_line(Line line, int32_t number, ClusterReading* reading, ClusterHeader* cluster,
                       ParseError* error);

// At the first data line or past the file's end (line number): false with error when the
// header has not been read to its last line.
bool finish_cluster_header(const ClusterReading* reading, int32_t number, ParseError* error);

#endif
