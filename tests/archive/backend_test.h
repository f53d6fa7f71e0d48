// The fixture of the archive's tests that run once on each backend, and their names.
#ifndef VANT_BACKEND_TEST_H
#define VANT_BACKEND_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "archive_test_support.h"

// A test handed a fresh, empty database of its backend in target_.
class BackendTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { target_ = fresh_database(GetParam()); }
  std::string target_;
};

// The name of a backend's instance of a test: SQLite or PostgreSQL.
inline std::string backend_name(const testing::TestParamInfo<Backend>& info) {
  return info.param == SQLITE ? "SQLite" : "PostgreSQL";
}

#endif
