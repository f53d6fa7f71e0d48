// The build's fixed texts: the contact address and the names of the number types.
#ifndef VANT_SETTINGS_H
#define VANT_SETTINGS_H

// Names of the computation and index types, recorded in the results file.
extern const char* const computation_type_name;
extern const char* const index_type_name;

// Where users send their results; fixed at build time.
extern const char* const contact_address;

#endif
