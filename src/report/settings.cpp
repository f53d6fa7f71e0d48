// The build's fixed text: the address to which users send their results.
#include "settings.h"

#ifndef VANT_CONTACT_ADDRESS
#define VANT_CONTACT_ADDRESS "vant-results@example.org"
#endif

const char* const contact_address = VANT_CONTACT_ADDRESS;
