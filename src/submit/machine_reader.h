// The facts of the machine vant-submit runs on, read from its /proc, /sys and /etc.
#ifndef VANT_SUBMIT_MACHINE_READER_H
#define VANT_SUBMIT_MACHINE_READER_H

#include <string>

#include "machine_facts.h"

/*
** Reads the machine's facts from the file-system tree at root ("/" for this machine; a test's
** fake tree elsewhere): the first processor's model name and clock rate, the hypervisor flag and
** the count of logical processors from proc/cpuinfo; the memory from proc/meminfo; the kernel's
** release from proc/sys/kernel/osrelease; the system's pretty name from etc/os-release (else
** usr/lib/os-release); from sys/devices/system/cpu/cpu0 the highest clock rate and governor
** (cpufreq) and the data caches (cache/index*); the hypervisor's name from sys/hypervisor/type,
** else, under a hypervisor, sys/class/dmi/id/sys_vendor. A file missing or unreadable leaves its
** facts unknown; each text is cut to one valid line of at most LONGEST_FACT_TEXT bytes.
*/
MachineFacts read_machine(const std::string& root);

#endif
