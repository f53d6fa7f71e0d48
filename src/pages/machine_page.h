// The runs of one machine, the same model and processor text, over time.
#ifndef VANT_PAGES_MACHINE_PAGE_H
#define VANT_PAGES_MACHINE_PAGE_H

#include <string>

#include "page_records.h"

// The machine's runs, oldest first, as the runs table (with its compare form); a note when
// older runs exist beyond those shown.
std::string machine_page(const MachineView& view);

#endif
