// The trailer's lines and the net-figure step of the results file.
#include "results_format.h"

namespace {
// Describes the results file's trailer as a constant table and computes one step of its net
// figure. The arrays of questions feed asked, which builds the lines filled by answers, while
// fixed builds those whose text is known beforehand; the net line is spelled out in the table
// because it has neither.
constexpr const char* NAME[] = {"\nEnter your name: "};
constexpr const char* ADDRESS[] = {"\nEnter your address: ", "\nEnter your City: ",
                                   "\nEnter your State: ", "\nEnter your Country: "};
constexpr const char* EMAIL[] = {"\nEnter your email Address: "};
constexpr const char* DATE[] = {"\nEnter the Date: "};
constexpr const char* MODEL[] = {"\nEnter the machine model name and number: "};
constexpr const char* SYSTEM[] = {"\nEnter the Operating System Version: "};
constexpr const char* PROCESSOR[] = {"\nEnter the processor type and name: "};
constexpr const char* CLOCK_RATE[] = {"\nEnter your clock rate in MHz: "};
constexpr const char* MEMORY[] = {"\nEnter the amount of RAM: "};
constexpr const char* PRIMARY_CACHE[] = {"\nEnter the primary/on-chip cache size: "};
constexpr const char* SECONDARY_CACHE[] = {"\nEnter the secondary cache size: "};

// A line filled by the answers to questions.
template <int32_t N>
constexpr TrailerLine asked(const char* label, const char* key, const char* const (&prompts)[N]) {
  // N is deduced from the array, so prompt_count follows when a question is added: ADDRESS gives
  // 4, NAME gives 1. Only the pointer to prompts is kept, so the array must outlive the entry.
  return {label, key, VALUE_ANSWERS, nullptr, prompts, N};
}

// A line written without a question.
constexpr TrailerLine fixed(const char* label, const char* key, const char* text) {
  return {label, key, VALUE_FIXED, text, nullptr, 0};
}
}  // namespace

// Too few entries would still compile and leave zeroed ones, with a null label, at the end.
const TrailerLine TRAILER_LINES[TRAILER_LINE_COUNT] = {
    asked("#Name: ", "name", NAME),
    asked("#Address: ", "address", ADDRESS),
    asked("#Email: ", "email", EMAIL),
    asked("#Date Taken: ", "date_taken", DATE),
    fixed("#Vendor: ", "vendor", "Apple"),
    asked("#Model name/number: ", "model", MODEL),
    asked("#Operating System: ", "operating_system", SYSTEM),
    asked("#Processor: ", "processor", PROCESSOR),
    asked("#Clock Rate: ", "clock_rate", CLOCK_RATE),
    asked("#Memory Size: ", "memory_size", MEMORY),
    asked("#Primary Cache: ", "primary_cache", PRIMARY_CACHE),
    asked("#Secondary Cache: ", "secondary_cache", SECONDARY_CACHE),
    fixed("#Vant version:\t", "vant_version", "1.0"),
    fixed("#Language Used:   ", "language", "C"),
    fixed("#Compiler:        ", "compiler", "Metrowerks Code Warrior 9.0"),
    fixed("#Vant Data Type for Computation: ", "computation_type", computation_type_name),
    fixed("#Vant Data Type for Indexing:    ", "index_type", index_type_name),
    {"#Net ZELTS:  ", "net_zelts", VALUE_NET, nullptr, nullptr, 0},
};

double add_net_term(double net_zelts, double rate, double time, double next_time) {
  // Regrouping the terms could change the rounding. With net_zelts 100, rate 50, time 2 and
  // next_time 4: 50 / 4 = 12.5, times 2 is 25, 50 - 25 = 25, and the result is 125.
  return (rate - (rate / next_time) * time) + net_zelts;
}
