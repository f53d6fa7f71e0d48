// The page of a request that cannot be answered: what went wrong, in one line.
#ifndef VANT_PAGES_ERROR_PAGE_H
#define VANT_PAGES_ERROR_PAGE_H

#include <string>

#include "page_frame.h"

// The page of an HTTP status (400, 404, ...) with reason, one line, shown as text.
std::string error_page(const PageFrame& frame, int status, const std::string& reason);

#endif
