// The archive's JSON as text: a value built with nlohmann-json written compactly, its numbers
// exact and its strings valid UTF-8.
#ifndef VANT_JSON_TEXT_H
#define VANT_JSON_TEXT_H

#include <nlohmann/json.hpp>
#include <string>

/*
** json written without blanks, objects' keys in their order: strings as json_string (every byte
** that is no UTF-8 replaced, control characters escaped), doubles as json_number (the shortest
** form that reads back the same; NaN and infinities as null), whole numbers in decimal.
*/
std::string json_text(const nlohmann::ordered_json& json);

// {"error":message}, the body of every JSON refusal.
std::string error_json(const std::string& message);

#endif
