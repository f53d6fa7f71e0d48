/*
** A query's columns named once, each beside the record field it fills or is filled from. A
** SELECT list or an INSERT's column list is written from the table, and a row is read back (or
** a statement's parameters written) in the table's order, so no cell is ever found by a number
** kept in step with the SQL by hand. A query of one column reads its one cell as it is.
*/
#ifndef VANT_STORE_COLUMNS_H
#define VANT_STORE_COLUMNS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "db.h"

// A field of Record, of one of the types a column holds (a bool is stored as 0 or 1).
template <typename Record>
using Field =
    std::variant<int64_t Record::*, bool Record::*, double Record::*, std::string Record::*>;

template <typename Record>
struct Column {
  const char* name;  // as the table names it
  Field<Record> field;
};

// A cell as a number: the backends write integers in decimal, reals to 17 significant digits.
inline int64_t integer_of(const std::string& cell) {
  return std::strtoll(cell.c_str(), nullptr, 10);
}
inline double real_of(const std::string& cell) {
  return std::strtod(cell.c_str(), nullptr);
}

// "a, b, c": the columns' names, for a SELECT or INSERT list.
template <typename Record, size_t N>
std::string column_names(const Column<Record> (&columns)[N]) {
  std::string names;
  for (const Column<Record>& column : columns) {
    names.append(names.empty() ? "" : ", ").append(column.name);
  }
  return names;
}

// A row read left to right, one table of columns after another, as its SELECT list was written.
struct RowCursor {
  std::vector<std::string>* row;
  size_t next = 0;  // the first cell not read yet
};

// Moves the next cells of cursor's row into record's fields, one per column.
template <typename Record, size_t N>
void read_columns(const Column<Record> (&columns)[N], RowCursor* cursor, Record* record) {
  for (const Column<Record>& column : columns) {
    std::string& cell = (*cursor->row)[cursor->next++];
    std::visit(
        [&](auto member) {
          auto& value = record->*member;
          using Value = std::remove_reference_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            value = std::move(cell);
          } else if constexpr (std::is_same_v<Value, double>) {
            value = real_of(cell);
          } else if constexpr (std::is_same_v<Value, bool>) {
            value = integer_of(cell) != 0;
          } else {
            value = integer_of(cell);
          }
        },
        column.field);
  }
}

// Appends record's fields as parameters, one per column (texts as text, valid UTF-8).
template <typename Record, size_t N>
void append_params(const Column<Record> (&columns)[N], const Record& record,
                   std::vector<Param>* params) {
  for (const Column<Record>& column : columns) {
    std::visit(
        [&](auto member) {
          const auto& value = record.*member;
          using Value = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            params->push_back(text_param(value));
          } else if constexpr (std::is_same_v<Value, double>) {
            params->push_back(real_param(value));
          } else if constexpr (std::is_same_v<Value, bool>) {
            params->push_back(int_param(value ? 1 : 0));
          } else {
            params->push_back(int_param(value));
          }
        },
        column.field);
  }
}

#endif
