// The build's fixed text: the address to which users send their results.
#ifndef VANT_SETTINGS_H
#define VANT_SETTINGS_H

// Where users send their results; fixed at build time.
extern const char* const contact_address;

#endif
