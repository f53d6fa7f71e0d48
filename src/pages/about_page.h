// The page that explains the archive's figures, its groups and ranks, its marks, and what it
// checks of a run and what it takes as sent.
#ifndef VANT_PAGES_ABOUT_PAGE_H
#define VANT_PAGES_ABOUT_PAGE_H

#include <string>

#include "page_frame.h"

// The whole page. Its sections carry the ids other pages link to: zelts, net, checked, as-sent,
// groups, ranks, marks, mark-unusual, mark-noisy, mark-too-fast, mark-contradicted, cleared.
std::string about_page(const PageFrame& frame);

#endif
