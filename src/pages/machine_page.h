// The runs of one machine, the same model and processor text, over time.
#ifndef VANT_PAGES_MACHINE_PAGE_H
#define VANT_PAGES_MACHINE_PAGE_H

#include <string>
#include <string_view>

#include "page_frame.h"
#include "page_records.h"

// Appends "/machine?model=MODEL&processor=PROCESSOR", the path of a machine's page (for
// site_address), each text percent-encoded.
void machine_address(std::string* out, std::string_view model, std::string_view processor);

/*
** The machine's runs: their net figures over time as a chart, then oldest first as the runs
** table (with its compare form); a note when older runs exist beyond those shown. Runs that name
** neither model nor processor (sent without the answers about their machine) are not called one
** machine: the page says they may come from any number of machines.
*/
std::string machine_page(const PageFrame& frame, const MachineView& view);

#endif
