// The columns of runs that a new run fills and a summary reads back, named once for both.
#ifndef VANT_STORE_RUN_COLUMNS_H
#define VANT_STORE_RUN_COLUMNS_H

#include "columns.h"
#include "machine_facts.h"

// The figures and texts the list shows, for NewRun and RunSummary alike (their fields are named
// the same).
template <typename Record>
inline const Column<Record> LISTED_COLUMNS[] = {{"received", &Record::received},
                                                {"net_zelts", &Record::net_zelts},
                                                {"net_in_trailer", &Record::net_in_trailer},
                                                {"copies", &Record::copies},
                                                {"ranks", &Record::ranks},
                                                {"kernels", &Record::kernels},
                                                {"hosts", &Record::hosts},
                                                {"point_count", &Record::point_count},
                                                {"largest_count", &Record::largest_count},
                                                {"peak_zelts", &Record::peak_zelts},
                                                {"date_taken", &Record::date_taken},
                                                {"model", &Record::model},
                                                {"operating_system", &Record::operating_system},
                                                {"processor", &Record::processor}};

// The machine_facts table's columns beside run_id, each named as its field.
inline const Column<MachineFacts> MACHINE_FACT_COLUMNS[] = {
    {"processor_model", &MachineFacts::processor_model},
    {"clock_mhz", &MachineFacts::clock_mhz},
    {"max_clock_mhz", &MachineFacts::max_clock_mhz},
    {"logical_processors", &MachineFacts::logical_processors},
    {"l1d_cache_bytes", &MachineFacts::l1d_cache_bytes},
    {"l2_cache_bytes", &MachineFacts::l2_cache_bytes},
    {"l3_cache_bytes", &MachineFacts::l3_cache_bytes},
    {"memory_bytes", &MachineFacts::memory_bytes},
    {"operating_system", &MachineFacts::operating_system},
    {"kernel", &MachineFacts::kernel},
    {"hypervisor", &MachineFacts::hypervisor},
    {"hypervisor_name", &MachineFacts::hypervisor_name},
    {"governor", &MachineFacts::governor}};

#endif
