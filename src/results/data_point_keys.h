// The names a data point's fields go by in every JSON and CSV written from it.
#ifndef VANT_DATA_POINT_KEYS_H
#define VANT_DATA_POINT_KEYS_H

// One name per field of DataPoint (results_parse.h), the member of the same name.
struct DataPointKeys {
  const char* time;
  const char* rate;
  const char* quality;
  const char* subintervals;
  const char* memory;
};

// The names, in the order every export writes the fields.
constexpr DataPointKeys DATA_POINT_KEYS = {"seconds_per_call", "zelts", "quality", "subintervals",
                                           "memory_bytes"};

#endif
