// The build's fixed texts: the contact address and the names of the number types.
#include "settings.h"

#ifndef VANT_CONTACT_ADDRESS
#define VANT_CONTACT_ADDRESS "vant-results@example.org"
#endif

const char* const contact_address = VANT_CONTACT_ADDRESS;
const char* const computation_type_name = "double";
const char* const index_type_name = "int";
