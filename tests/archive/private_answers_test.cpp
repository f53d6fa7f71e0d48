// The public file: every byte as sent but the person's answers.
#include "private_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "archive_test_support.h"
#include "results_edits.h"

TEST(PrivateAnswers, EmptiesOnlyTheNameAddressAndEmail) {
  const std::string sent = with_answers(archive_fixture("two_copies.results"), "Bob \xFF",
                                        "1 Rue, Paris, IdF, France", "bob@example.org");
  ResultsData data;
  ParseError error;
  ASSERT_TRUE(parse_results(sent.data(), sent.size(), &data, &error));
  const std::string expected =
      with_answers(sent, "", ", , , France", "");  // the country alone stays
  EXPECT_EQ(public_file(sent, &data), expected);

  // LF line ends and no final line end stay as sent.
  std::string bare = sent;
  for (size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) {
    bare.erase(at, 1);
  }
  bare.pop_back();
  std::string expected_bare = expected;
  for (size_t at = expected_bare.find("\r\n"); at != std::string::npos;
       at = expected_bare.find("\r\n", at)) {
    expected_bare.erase(at, 1);
  }
  expected_bare.pop_back();
  ASSERT_TRUE(parse_results(bare.data(), bare.size(), &data, &error));
  EXPECT_EQ(public_file(bare, &data), expected_bare);

  const std::string unsubmitted = archive_fixture("cluster.results");  // declined: no trailer
  ASSERT_TRUE(parse_results(unsubmitted.data(), unsubmitted.size(), &data, &error));
  EXPECT_EQ(public_file(unsubmitted, &data), unsubmitted);
}

TEST(PrivateAnswers, TellsTheCountryOnlyWhenTheLineSplitsOneWay) {
  const struct {
    const char* line;
    const char* country;
  } cases[] = {
      {"1 Main St, Springfield, IL, USA", "USA"},
      {", , , ", ""},
      {"12 Engine Row, Flat 3, London, , United Kingdom", ""},  // a street with a separator
      {"a, b, c", ""},
      {"a,, b, c, d", "d"},  // commas without a blank are no separators
  };
  for (const auto& c : cases) EXPECT_EQ(country_of(c.line), c.country) << c.line;
}
