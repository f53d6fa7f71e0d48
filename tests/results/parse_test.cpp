// The results-file parser: good files in both line-end styles, and every kind of bad input.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "results_parse.h"

namespace {
// Joins short pieces of text into whole results files, passes them to parse_results through parse,
// and checks either the fields it filled in or the line number and message it gave. LINE_200,
// HEADER and CLUSTER are valid pieces; the helper functions build similar pieces with chosen
// values, so that a test can spoil a single place. Good files have tests of their own, while the
// bad ones are rows of a BadInput table that ParseBadInput runs one at a time. Pieces go together
// in file order: header, conditions, data lines from the largest count down, then the trailer.
const std::string LINE_200 = "0.0002000000    8000000         1600        200      16800\n";
// The figures depend on one another: quality is time x rate, 0.0001 x 10000000 = 1000, and memory
// is 84 x count, 84 x 100 = 8400. The parser checks both products, so a change to one figure needs
// a change to its partners. This line must follow LINE_200, because counts have to fall from line
// to line.
const std::string LINE_100 = "0.0001000000   10000000         1000        100       8400\n";

// The 18 trailer lines as a submission writes them, with line `skip` (0-based) left out.
std::string trailer(const std::string& line_end = "\n", int skip = -1,
                    const std::string& net = "130.000000") {
  // A value's index is the index of its label in TRAILER_LINES, so the two lists must keep the
  // same order. Index 2 is empty to cover a blank answer, index 1 holds commas that must not split
  // it, and index 17 holds net, which the parser has to read as a number.
  const std::string values[TRAILER_LINE_COUNT] = {"Ann & <Bob>",
                                                  "1 Main St, Town, , Land",
                                                  "",
                                                  "2024-05-01",
                                                  "Apple",
                                                  "Box 5",
                                                  "OS",
                                                  "CPU",
                                                  "3000",
                                                  "16 GB",
                                                  "48K",
                                                  "1M",
                                                  "1.0",
                                                  "C",
                                                  "Metrowerks Code Warrior 9.0",
                                                  "double",
                                                  "int",
                                                  net};
  std::string text;
  for (int i = 0; i < TRAILER_LINE_COUNT; ++i) {
    if (i != skip) text += std::string(TRAILER_LINES[i].label) + values[i] + line_end;
  }
  return text;
}

// ok decides which part counts: data after a success, error after a failure. The unique_ptr makes
// a Parsed movable but not copyable, and the parsed data goes when the Parsed does.
struct Parsed {
  bool ok;
  ParseError error;
  std::unique_ptr<ResultsData> data = std::make_unique<ResultsData>();
};

// The length is passed beside the pointer, so a NUL byte inside the text reaches the parser as
// data instead of ending the input. The table relies on this for its NUL and binary cases.
Parsed parse(const std::string& bytes) {
  Parsed parsed;
  parsed.ok = parse_results(bytes.data(), bytes.size(), parsed.data.get(), &parsed.error);
  return parsed;
}

const std::string HEADER =
    "#Copies: 4\n#Placement: cores=4 threads=4 packages=1 numa=1\n"
    "#Topology: packages=1 numa=1 cores=4 threads=8 L1d=49152/2 model=Some CPU\n";

// The header with copies as its first line's value and topology as its last's.
std::string header(const std::string& copies, const std::string& topology = "t") {
  return "#Copies: " + copies + "\n#Placement: p\n#Topology: " + topology + "\n";
}

// The cluster header as vant-mpi writes it: four ranks on two hosts, two copies each.
const std::string CLUSTER =
    "#Ranks: 4\n#Copies: 2\n#Hosts: 2\n#Host: 3 n2\n#Topology: packages=2 model=B\n"
    "#Host: 1 n1\n#Topology: packages=1 cores=2 model=x\n";

// A cluster header of the given first lines, then hosts (their #Host and #Topology lines).
std::string cluster(const std::string& ranks, const std::string& copies, const std::string& hosts,
                    const std::string& host_lines) {
  return "#Ranks: " + ranks + "\n#Copies: " + copies + "\n#Hosts: " + hosts + "\n" + host_lines;
}

// The lines of one host.
std::string host(const std::string& value, const std::string& topology = "t") {
  // value carries the rank count and the name in one text, as in "3 n2", so that a test can leave
  // out either or add a second blank.
  return "#Host: " + value + "\n#Topology: " + topology + "\n";
}

// The conditions during the sweep with the three values given.
std::string conditions(const std::string& steal, const std::string& load,
                       const std::string& throttling) {
  // The units are part of the values, as in "0.25%" or "12 events", because a missing sign or a
  // changed word is itself a case to test. The three lines are numbers 4 to 6 after HEADER and 8
  // to 10 after CLUSTER, which has seven lines.
  return "#Steal during sweep: " + steal + "\n#Load during sweep: " + load +
         "\n#Throttling during sweep: " + throttling + "\n";
}

// Expects plain line feeds: a text that already had carriage returns would get a second one. The
// result is one byte longer for each line, but the line numbers stay the same.
std::string crlf(const std::string& text) {
  std::string converted;
  for (const char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}
}  // namespace

// The same checks run on both forms, so a carriage return left at the end of a value would show up
// as a difference in the second pass.
TEST(ParseResults, ReadsDataLinesAndTrailerAlikeWithEitherLineEnd) {
  const std::string lf = LINE_200 + LINE_100 + trailer();
  for (const std::string& bytes : {lf, crlf(lf)}) {
    const Parsed parsed = parse(bytes);
    // A failed parse stops the test here, before the points and trailer values are indexed.
    ASSERT_TRUE(parsed.ok) << parsed.error.line << ": " << parsed.error.message;
    const ResultsData& data = *parsed.data;
    ASSERT_EQ(data.points.size(), 2u);
    // Exact equality is meant: the text must convert to the same double as the compiler's literal
    // 0.0002, with no error from building it up digit by digit.
    EXPECT_EQ(data.points[0].time, 0.0002);
    EXPECT_EQ(data.points[0].rate, 8000000);
    EXPECT_EQ(data.points[0].quality, 1600);
    EXPECT_EQ(data.points[0].subintervals, 200);
    EXPECT_EQ(data.points[0].memory, 16800);
    EXPECT_EQ(data.points[1].time, 0.0001);
    ASSERT_TRUE(data.trailer.present);
    EXPECT_EQ(data.trailer.values[0], "Ann & <Bob>");
    EXPECT_EQ(data.trailer.values[1], "1 Main St, Town, , Land");  // commas kept whole
    EXPECT_EQ(data.trailer.values[2], "");                         // an empty answer
    EXPECT_EQ(data.trailer.values[12], "1.0");                     // after the tab
    EXPECT_EQ(data.trailer.values[14], "Metrowerks Code Warrior 9.0");
    // The net figure is also converted to a number, apart from the texts in values.
    EXPECT_EQ(data.trailer.net_zelts, 130.0);
  }
}

TEST(ParseResults, ReadsTheCopiesHeaderAndTakesFilesWithout) {
  // Header, two data lines and trailer together, with carriage returns, show that the header does
  // not disturb what follows it.
  const Parsed copies = parse(crlf(HEADER + LINE_200 + LINE_100 + trailer()));
  ASSERT_TRUE(copies.ok) << copies.error.message;
  EXPECT_TRUE(copies.data->header.present);
  EXPECT_EQ(copies.data->header.copies, 4);
  // The placement is kept as one text, without its label or line end, and is not split into its
  // figures.
  EXPECT_EQ(copies.data->header.placement, "cores=4 threads=4 packages=1 numa=1");
  EXPECT_EQ(copies.data->header.topology,
            "packages=1 numa=1 cores=4 threads=8 L1d=49152/2 model=Some CPU");
  EXPECT_EQ(copies.data->points.size(), 2u);
  EXPECT_TRUE(copies.data->trailer.present);

  const Parsed one = parse(LINE_200);
  ASSERT_TRUE(one.ok);
  EXPECT_FALSE(one.data->header.present);
  // A file without a header counts as one copy, so callers can use copies without looking at
  // present first.
  EXPECT_EQ(one.data->header.copies, 1);
}

TEST(ParseResults, ReadsTheClusterHeaderWithEachHost) {
  // Host n2 comes before n1 and holds more ranks; the checks below expect the order of the file,
  // not a sorted one.
  const Parsed parsed = parse(crlf(CLUSTER + LINE_200 + LINE_100 + trailer()));
  ASSERT_TRUE(parsed.ok) << parsed.error.line << ": " << parsed.error.message;
  const ResultsData& data = *parsed.data;
  // The cluster header has a copies line too, but it fills cluster alone. The two kinds of header
  // are told apart by their first line, "#Copies:" or "#Ranks:".
  EXPECT_FALSE(data.header.present);
  ASSERT_TRUE(data.cluster.present);
  EXPECT_EQ(data.cluster.ranks, 4);
  EXPECT_EQ(data.cluster.copies, 2);
  // The size must be right before hosts[0] and hosts[1] are read.
  ASSERT_EQ(data.cluster.hosts.size(), 2u);
  EXPECT_EQ(data.cluster.hosts[0].ranks, 3);
  // The rank count and the blank after it are taken off, which leaves the bare host name.
  EXPECT_EQ(data.cluster.hosts[0].name, "n2");
  EXPECT_EQ(data.cluster.hosts[0].topology, "packages=2 model=B");
  EXPECT_EQ(data.cluster.hosts[1].ranks, 1);
  EXPECT_EQ(data.cluster.hosts[1].name, "n1");
  EXPECT_EQ(data.cluster.hosts[1].topology, "packages=1 cores=2 model=x");
  EXPECT_EQ(data.points.size(), 2u);
  EXPECT_TRUE(data.trailer.present);
  // Ranks times copies: 4 x 2 = 8.
  EXPECT_EQ(kernel_count(&data), 8);

  // The largest cluster a header can name: its kernels pass 32 bits.
  const Parsed huge = parse(cluster("2147483647", "4096", "1", host("2147483647 big")) + LINE_200);
  ASSERT_TRUE(huge.ok) << huge.error.line << ": " << huge.error.message;
  // The product is 8796093018112. The first factor is made 64 bits wide before the multiplication,
  // since two 32-bit factors would overflow in the expected value itself.
  EXPECT_EQ(kernel_count(huge.data.get()), int64_t{2147483647} * 4096);
  // With a copies header the count is its copies, and with no header it is 1. The unnamed Parsed
  // lives until the end of the full expression, so the pointer is still good during the call.
  EXPECT_EQ(kernel_count(parse(HEADER + LINE_200).data.get()), 4);
  EXPECT_EQ(kernel_count(parse(LINE_200).data.get()), 1);
}

// The conditions during the sweep after either header, known or unknown; the files above, written
// before these lines existed, read as without them.
TEST(ParseResults, ReadsTheConditionsAfterEitherHeader) {
  const Parsed copies =
      parse(crlf(HEADER + conditions("0.25%", "3.50 of 8 processors busy", "12 events") + LINE_200 +
                 trailer()));
  ASSERT_TRUE(copies.ok) << copies.error.line << ": " << copies.error.message;
  // A reference into the data that copies owns, so copies has to outlive it.
  const ConditionsHeader& read = copies.data->conditions;
  ASSERT_TRUE(read.present);
  EXPECT_TRUE(read.during.steal_known);
  // The percentage is kept as printed, 0.25 and not 0.0025. Both 0.25 and 3.5 have exact binary
  // forms.
  EXPECT_EQ(read.during.steal_percent, 0.25);
  EXPECT_TRUE(read.during.load_known);
  EXPECT_EQ(read.during.busy_processors, 3.5);
  // The load line yields two figures, busy processors and the number of processors they are
  // measured against.
  EXPECT_EQ(read.during.processors, 8);
  EXPECT_TRUE(read.during.throttle_known);
  EXPECT_EQ(read.during.throttle_events, 12);
  EXPECT_TRUE(copies.data->header.present);

  // Plain line feeds and a cluster header this time. Three unknown readings are still a valid set
  // of conditions.
  const Parsed ranks =
      parse(CLUSTER + conditions("unknown", "unknown", "unknown") + LINE_200 + LINE_100);
  ASSERT_TRUE(ranks.ok) << ranks.error.line << ": " << ranks.error.message;
  // present tells that the lines were there; the three known flags tell whether they held figures.
  // A reader needs both, as present can be true with nothing known.
  EXPECT_TRUE(ranks.data->conditions.present);
  EXPECT_FALSE(ranks.data->conditions.during.steal_known);
  EXPECT_FALSE(ranks.data->conditions.during.load_known);
  EXPECT_FALSE(ranks.data->conditions.during.throttle_known);
  EXPECT_EQ(ranks.data->points.size(), 2u);

  // One file for each kind of start: copies header, cluster header and no header. The condition
  // lines are optional in the first two.
  for (const std::string& old : {HEADER + LINE_200, CLUSTER + LINE_200, LINE_200}) {
    const Parsed without = parse(old);
    ASSERT_TRUE(without.ok) << without.error.message;
    EXPECT_FALSE(without.data->conditions.present);
  }
}

// Both lines have to pass the product checks: 12.5 x 123456789012 = 1543209862650 exactly, and
// 0.0000000001 x 5 is so small that its quality is written as 0. The first line ends with a
// carriage return and line feed, the second with the end of the text, so the parser must finish a
// line without either.
TEST(ParseResults, TakesFilesWithoutTrailerOrFinalLineEndAndWideFields) {
  // A count of 30 million is 2520000000 bytes, beyond 32 bits; a time of 10 s or more and a
  // rate of more than 10 digits widen their fields; the shortest time printed is 1e-10.
  const Parsed parsed = parse(
      "12.5000000000 123456789012 1543209862650 30000000 2520000000\r\n"
      "0.0000000001 5 0 2 168");
  ASSERT_TRUE(parsed.ok) << parsed.error.message;
  EXPECT_EQ(parsed.data->points.size(), 2u);
  EXPECT_FALSE(parsed.data->trailer.present);
  // A 32-bit signed figure would have wrapped to -1774967296, which the bad-input table expects to
  // be refused.
  EXPECT_EQ(parsed.data->points[0].memory, 2520000000);
  EXPECT_EQ(parsed.data->points[0].rate, 123456789012.0);
  // A time this short must not be taken for zero, which is refused as a fault.
  EXPECT_EQ(parsed.data->points[1].time, 1e-10);
}

// what becomes the test's name. line counts from 1 and may lie one past the last line when
// something is absent at the end. message is compared whole, so a reworded parser message needs
// the same change in its row here.
struct BadInput {
  const char* what;
  std::string bytes;
  int32_t line;
  std::string message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadInput& input, std::ostream* os) {
  *os << input.what;
}

// Adds nothing of its own; it carries the table row that GetParam returns.
class ParseBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(ParseBadInput, NamesTheLineAndTheFault) {
  const Parsed parsed = parse(GetParam().bytes);
  // The error is compared after a refusal is certain; input that was wrongly accepted ends the
  // test here.
  ASSERT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error.line, GetParam().line);
  // Turned into a std::string so that the characters are compared, not addresses.
  EXPECT_EQ(std::string(parsed.error.message), GetParam().message);
}

std::string many_lines(int count) {
  std::string text;
  for (int i = 5000; i > 5000 - count; --i) {
    // 0.1 x 10 = 1 gives the quality, and 84 x i the memory, so the product checks pass.
    text += "0.1 10 1 " + std::to_string(i) + " " + std::to_string(84 * i) + "\n";
  }
  return text;
}

// The parser reports the first fault it meets, so text before the intended fault must be valid.
// Within a line, memory is checked before quality: "0.1 2 3 30000000 -1774967296" has both wrong
// and gets the memory message. Quality is allowed the rounding of the rate: at 10 s a printed rate
// of 1 can stand for up to 1.5, so 15 is the most it explains and 16 is refused. Quoted input is
// cut after 24 characters, and bytes outside printable ASCII are shown escaped.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseBadInput,
    testing::Values(
        BadInput{"empty", "", 1, "empty file: no data lines"},
        BadInput{"too few fields", LINE_200 + "0.1 2 3 4\n", 2, "expected 5 fields, found 4"},
        BadInput{"too many fields", "0.1 2 3 4 5 6\n", 1, "expected 5 fields, found 6"},
        BadInput{"blank line", "   \n", 1, "expected 5 fields, found 0"},
        BadInput{"word", "0.1 many 3 4 5\n", 1, "field 2 (ZELTS) is not a number: \"many\""},
        BadInput{"exponent", "1e-4 2 3 4 5\n", 1,
                 "field 1 (seconds per call) is not a number: \"1e-4\""},
        BadInput{"infinity", "0.1 inf 3 4 5\n", 1, "field 2 (ZELTS) is not a number: \"inf\""},
        BadInput{"bare point", "0.1 2 3. 4 5\n", 1, "field 3 (quality) is not a number: \"3.\""},
        BadInput{"fractional bytes", "0.1 2 3 4 5.0\n", 1,
                 "field 5 (memory in bytes) is not a number: \"5.0\""},
        BadInput{"negative time", "-0.1 2 3 4 5\n", 1, "field 1 (seconds per call) is negative"},
        BadInput{"time 0 (a run timed as nothing)", "0.0000000000 5 0 2 168\n", 1,
                 "field 1 (seconds per call) is 0"},
        BadInput{"negative rate", "0.0001000000 -10000000 -1000 100 8400\n", 1,
                 "field 2 (ZELTS) is negative"},
        BadInput{"negative quality printed as -0", "0.0001000000 0 -0 100 8400\n", 1,
                 "field 3 (quality) is negative"},
        BadInput{"quality not time x rate", "0.0001000000 10000000 1500 100 8400\n", 1,
                 "field 3 (quality) is not field 1 x field 2"},
        BadInput{"quality one more than time x rate", "0.0001000000 10000000 1001 100 8400\n", 1,
                 "field 3 (quality) is not field 1 x field 2"},
        BadInput{"quality beyond the rate's rounding at 10 s", "10.0000000000 1 16 100 8400\n", 1,
                 "field 3 (quality) is not field 1 x field 2"},
        BadInput{"memory not 84 x count", "0.0001000000 10000000 1000 100 8484\n", 1,
                 "field 5 (memory in bytes) is not 84 x field 4"},
        BadInput{"file cut inside the last column",
                 LINE_200 + "0.0001000000   10000000         1000        100       84", 2,
                 "field 5 (memory in bytes) is not 84 x field 4"},
        BadInput{"rate beyond a double", "0.1 1" + std::string(400, '0') + " 3 4 336\n", 1,
                 "field 2 (ZELTS) is out of range: \"100000000000000000000000...\""},
        BadInput{"time below a double", "0." + std::string(400, '0') + "1 2 0 4 336\n", 1,
                 "field 1 (seconds per call) is out of range: \"0.0000000000000000000000...\""},
        BadInput{"count beyond 31 bits", "0.1 10 1 2147483648 180388626432\n", 1,
                 "field 4 (subintervals) is out of range: \"2147483648\""},
        BadInput{"bytes outside printable ASCII shown escaped", "0.1 \xc3\xa9\x9b 3 4 336\n", 1,
                 "field 2 (ZELTS) is not a number: \"\\xc3\\xa9\\x9b\""},
        BadInput{"zero count", "0.1 2 3 0 5\n", 1,
                 "field 4 (subintervals) is not a whole number above 0"},
        BadInput{"fractional count", "0.1 2 3 4.5 5\n", 1,
                 "field 4 (subintervals) is not a whole number above 0"},
        BadInput{"negative bytes (a wrapped 32-bit figure)", "0.1 2 3 30000000 -1774967296\n", 1,
                 "field 5 (memory in bytes) is not 84 x field 4"},
        BadInput{"bytes beyond 64 bits", "0.1 2 3 4 9223372036854775808\n", 1,
                 "field 5 (memory in bytes) is out of range: \"9223372036854775808\""},
        BadInput{"counts out of order", LINE_100 + LINE_200, 2,
                 "subinterval count does not fall below the line before"},
        BadInput{"empty line", LINE_200 + "\r\n" + LINE_100, 2, "empty line"},
        BadInput{"binary garbage",
                 std::string("\x7f"
                             "ELF\x02\x01\x01\0\0",
                             9),
                 1, "binary data (byte 0x7F)"},
        BadInput{"NUL byte", LINE_200 + std::string("0.1 2 3\0 4 5\n", 13), 2,
                 "binary data (byte 0x00)"},
        BadInput{"stray carriage return", "0.1 2\r3 4 5\n", 1, "binary data (byte 0x0D)"},
        BadInput{"too many lines", many_lines(1001), 1001, "more than 1000 data lines"},
        BadInput{"trailer without data", trailer(), 1, "trailer before any data line"},
        BadInput{"cluster header without data", CLUSTER, 8, "no data lines after the header"},
        BadInput{"cluster without copies", "#Ranks: 4\n#Hosts: 1\n" + LINE_200, 2,
                 "expected \"#Copies:\" after \"#Ranks:\""},
        BadInput{"cluster without hosts", "#Ranks: 4\n#Copies: 2\n" + host("4 n") + LINE_200, 3,
                 "expected \"#Hosts:\" after \"#Copies:\""},
        BadInput{"cluster cut short at the end of the file", "#Ranks: 4\r\n#Copies: 2", 3,
                 "expected \"#Hosts:\" after \"#Copies:\""},
        BadInput{"cluster ranks 0", cluster("0", "2", "1", host("1 n")) + LINE_200, 1,
                 "ranks is not a whole number from 1 to 2147483647"},
        BadInput{"cluster ranks beyond 31 bits", cluster("2147483648", "2", "1", host("1 n")), 1,
                 "ranks is not a whole number from 1 to 2147483647"},
        BadInput{"cluster copies huge", cluster("4", "4097", "1", host("4 n")) + LINE_200, 2,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"cluster copies missing", cluster("4", "", "1", host("4 n")) + LINE_200, 2,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"cluster hosts beyond the ranks", cluster("4", "2", "5", host("4 n")) + LINE_200,
                 3, "hosts is not a whole number from 1 to 4"},
        BadInput{"cluster hosts not a number", cluster("4", "2", "two", host("4 n")) + LINE_200, 3,
                 "hosts is not a whole number from 1 to 4"},
        BadInput{"fewer hosts than listed",
                 cluster("4", "2", "3", host("3 a") + host("1 b")) + LINE_200, 8,
                 "expected \"#Host:\" for host 3 of 3"},
        BadInput{"more hosts than listed",
                 cluster("4", "2", "1", host("4 a") + host("1 b")) + LINE_200, 6,
                 "more host lines than \"#Hosts: 1\" gives"},
        BadInput{"a topology too many", cluster("4", "2", "1", host("4 a") + "#Topology: t\n"), 6,
                 "more host lines than \"#Hosts: 1\" gives"},
        BadInput{"hosts' ranks short of the ranks",
                 cluster("4", "2", "2", host("2 a") + host("1 b")) + LINE_200, 6,
                 "hosts 1 to 2 hold 3 ranks, not the 4 of \"#Ranks:\""},
        BadInput{"hosts' ranks beyond the ranks",
                 cluster("4", "2", "3", host("3 a") + host("3 b") + host("1 c")) + LINE_200, 6,
                 "hosts 1 to 2 hold 6 ranks, not the 4 of \"#Ranks:\""},
        BadInput{"host of no ranks", cluster("4", "2", "1", host("0 a")) + LINE_200, 4,
                 "rank count is not a whole number from 1 to 4"},
        BadInput{"host without its rank count", cluster("4", "2", "1", host("a")) + LINE_200, 4,
                 "rank count is not a whole number from 1 to 4"},
        BadInput{"host without a name", cluster("4", "2", "1", host("4")) + LINE_200, 4,
                 "host name is missing or holds a blank"},
        BadInput{"host name with a blank", cluster("4", "2", "1", host("4 a b")) + LINE_200, 4,
                 "host name is missing or holds a blank"},
        BadInput{"host listed twice", cluster("4", "2", "2", host("2 a") + host("2 a")) + LINE_200,
                 6, "host \"a\" is listed twice"},
        BadInput{"host without its topology",
                 cluster("4", "2", "2", "#Host: 3 a\n" + host("1 b")) + LINE_200, 5,
                 "expected \"#Topology:\" after \"#Host:\""},
        BadInput{"host line too long",
                 cluster("4", "2", "1", host("4 " + std::string(400, 'h'))) + LINE_200, 4,
                 "header line longer than 399 bytes"},
        BadInput{"host topology not ASCII",
                 cluster("4", "2", "1", host("4 a", "model=\xc3\x28")) + LINE_200, 5,
                 "header text is not printable ASCII"},
        BadInput{"conditions in a one-copy file",
                 conditions("0%", "1 of 1 processors busy", "0 events") + LINE_200, 1,
                 "trailer before any data line"},
        BadInput{"conditions before the copies header",
                 "#Copies: 4\n" + conditions("0%", "1 of 1 processors busy", "0 events") + LINE_200,
                 2, "header line 2 of 3 should begin with \"#Placement:\""},
        BadInput{"conditions cut short", HEADER + "#Steal during sweep: 1.00%\n" + LINE_200, 5,
                 "conditions line 2 of 3 should begin with \"#Load during sweep:\""},
        BadInput{
            "conditions out of order",
            HEADER + "#Steal during sweep: 1.00%\n#Throttling during sweep: 0 events\n" + LINE_200,
            5, "conditions line 2 of 3 should begin with \"#Load during sweep:\""},
        BadInput{"conditions after data",
                 HEADER + LINE_200 + conditions("0%", "1 of 1 processors busy", "0 events"), 5,
                 "trailer line 1 of 18 should begin with \"#Name:\""},
        BadInput{"steal beyond 100%",
                 HEADER + conditions("100.01%", "unknown", "unknown") + LINE_200, 4,
                 "Steal during sweep is not \"unknown\" nor a reading in range: \"100.01%\""},
        BadInput{"steal without its sign",
                 HEADER + conditions("5", "unknown", "unknown") + LINE_200, 4,
                 "Steal during sweep is not \"unknown\" nor a reading in range: \"5\""},
        BadInput{"negative steal", HEADER + conditions("-1.00%", "unknown", "unknown") + LINE_200,
                 4, "Steal during sweep is not \"unknown\" nor a reading in range: \"-1.00%\""},
        BadInput{"more busy than there are processors",
                 CLUSTER + conditions("unknown", "4.01 of 4 processors busy", "unknown") + LINE_200,
                 9,
                 "Load during sweep is not \"unknown\" nor a reading in range: \"4.01 of 4 "
                 "processors bus...\""},
        BadInput{"no processors",
                 HEADER + conditions("unknown", "0 of 0 processors busy", "unknown") + LINE_200, 5,
                 "Load during sweep is not \"unknown\" nor a reading in range: \"0 of 0 "
                 "processors busy\""},
        BadInput{"negative throttling",
                 HEADER + conditions("unknown", "unknown", "-1 events") + LINE_200, 6,
                 "Throttling during sweep is not \"unknown\" nor a reading in range: \"-1 "
                 "events\""},
        BadInput{"throttling beyond 64 bits",
                 HEADER + conditions("unknown", "unknown", "9223372036854775808 events") + LINE_200,
                 6,
                 "Throttling during sweep is not \"unknown\" nor a reading in range: "
                 "\"9223372036854775808 even...\""},
        BadInput{"unknown in other words",
                 HEADER + conditions("unknown", "unknown", "Unknown") + LINE_200, 6,
                 "Throttling during sweep is not \"unknown\" nor a reading in range: "
                 "\"Unknown\""},
        BadInput{"copies header in a cluster file", CLUSTER + HEADER + LINE_200, 8,
                 "copies header after the file's first line"},
        BadInput{"cluster header after data", LINE_200 + "#Ranks: 2\n", 2,
                 "trailer line 1 of 18 should begin with \"#Name:\""},
        BadInput{"trailer missing a line", LINE_200 + trailer("\n", 2), 4,
                 "trailer line 3 of 18 should begin with \"#Email:\""},
        BadInput{"trailer missing its tabbed line", LINE_200 + trailer("\n", 12), 14,
                 "trailer line 13 of 18 should begin with \"#Vant version:\""},
        BadInput{"trailer cut short", LINE_200 + trailer("\n", 17), 19,
                 "trailer ends after 17 of 18 lines"},
        BadInput{"data after trailer", LINE_200 + trailer() + LINE_100, 20,
                 "text after the end of the trailer"},
        BadInput{"net figure not a number", LINE_200 + trailer("\n", -1, "lots"), 19,
                 "net ZELTS is not a number: \"lots\""},
        BadInput{"net figure beyond a double",
                 LINE_200 + trailer("\n", -1, "1" + std::string(400, '0') + ".000000"), 19,
                 "net ZELTS is out of range: \"100000000000000000000000...\""},
        BadInput{"copies 0", header("0") + LINE_200, 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"copies huge", header("1099511627776") + LINE_200, 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"copies missing", header("") + LINE_200, 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"copies missing at the end of the file", "#Copies: ", 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"copies not a number", header("2x") + LINE_200, 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"copies negative", header("-2") + LINE_200, 1,
                 "copies is not a whole number from 1 to 4096"},
        BadInput{"topology too long", header("2", std::string(400, 'x')) + LINE_200, 3,
                 "header line longer than 399 bytes"},
        BadInput{"topology not ASCII", header("2", "model=\xc3\x28") + LINE_200, 3,
                 "header text is not printable ASCII"},
        BadInput{"header lines out of order", "#Copies: 2\n#Topology: t\n" + LINE_200, 2,
                 "header line 2 of 3 should begin with \"#Placement:\""},
        BadInput{"header cut short", "#Copies: 2\n#Placement: p\n" + LINE_200, 3,
                 "header ends after 2 of 3 lines"},
        BadInput{"header after data", LINE_200 + HEADER, 2,
                 "copies header after the file's first line"},
        BadInput{"header twice", HEADER + HEADER + LINE_200, 4,
                 "copies header after the file's first line"},
        BadInput{"header without data", HEADER, 4, "no data lines after the header"},
        BadInput{"trailer answer too long",
                 LINE_200 + "#Name: " + std::string(TRAILER_VALUE_LIMIT, 'x') + "\n", 2,
                 "trailer line longer than 1100 bytes"}),
    [](const testing::TestParamInfo<BadInput>& info) {
      // A copy, so the row's own text stays readable for PrintTo.
      std::string name = info.param.what;
      // GoogleTest allows letters, digits and underscores in these names, so "file cut inside the
      // last column" becomes file_cut_inside_the_last_column. Names must be unique: two rows whose
      // texts differ in punctuation alone would clash. The cast is needed because std::isalnum is
      // undefined for negative char values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });
