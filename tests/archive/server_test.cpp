// The real vant-archive serve, on SQLite and on PostgreSQL, driven over HTTP as clients drive it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>
#include <tuple>

#include "archive_test_support.h"
#include "backend_test.h"
#include "private_answers.h"
#include "program_run.h"
#include "results_edits.h"
#include "results_parse.h"

using nlohmann::json;

namespace {
// Handed to the server in a token file by some tests and in VANT_ARCHIVE_ADMIN_TOKEN by others,
// and sent back as a Bearer token. One test searches the server's log for it, so it has to be a
// text that could not turn up there by chance.
constexpr const char* ADMIN_TOKEN = "admin-secret-0123456789";

// What the tests look at in an HTTP answer. send() fills it by position, so the order of the
// fields here must stay the order of the values there. A header the server did not send is an
// empty string.
struct Reply {
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string content_type;
  std::string retry_after;
  std::string allow;         // the Allow header
  std::string allow_origin;  // the Access-Control-Allow-Origin header
};

// An answer to a request with headers sent from the local address source (empty: the system's
// choice).
Reply send(const ArchiveServer& server, const std::string& method, const std::string& path,
           const httplib::Headers& headers, const std::string& body = "",
           const std::string& source = "") {
  httplib::Client client("127.0.0.1", server.port());
  if (!source.empty()) client.set_interface(source);
  client.set_read_timeout(60);
  const char* at = path.c_str();
  httplib::Result result =
      method == "POST"      ? client.Post(at, headers, body, "application/octet-stream")
      : method == "DELETE"  ? client.Delete(at, headers)
      : method == "PUT"     ? client.Put(at, headers, body, "application/octet-stream")
      : method == "PATCH"   ? client.Patch(at, headers, body, "application/octet-stream")
      : method == "OPTIONS" ? client.Options(at, headers)
      : method == "HEAD"    ? client.Head(at, headers)
                            : client.Get(at, headers);
  if (!result) return {};
  return {result->status,
          result->body,
          result->get_header_value("Content-Type"),
          result->get_header_value("Retry-After"),
          result->get_header_value("Allow"),
          result->get_header_value("Access-Control-Allow-Origin")};
}

// An answer to a request with the token, if any, as a Bearer token.
Reply request(const ArchiveServer& server, const std::string& method, const std::string& path,
              const std::string& body = "", const std::string& token = "",
              const std::string& source = "") {
  httplib::Headers headers;
  // An empty token sends no Authorization header at all, rather than an empty credential. The
  // tests rely on this to tell 401 (no token) from 403 (a token that does not fit).
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return send(server, method, path, headers, body, source);
}

// The plain way in, with no machine facts beside the file. Tests that send facts call send() with
// their own header instead.
Reply upload(const ArchiveServer& server, const std::string& file, const std::string& token = "",
             const std::string& source = "") {
  return request(server, "POST", "/api/runs", file, token, source);
}

// A copy of the machine's real file told apart by its date answer.
std::string variant(int n) {
  // The date answer is enough to make the archive take each variant as a run of its own, while the
  // measurements stay the real ones and pass verification. Two calls with the same n give the same
  // file, which would be answered as a duplicate.
  return with_line(plot_fixture("machine.results"), 95,
                   "#Date Taken: variant " + std::to_string(n));
}

// A copies file with the lines a run now writes after its header: what the machine did during
// its sweep.
std::string with_conditions(const std::string& file) {
  size_t after_header = 0;
  // Each pass moves to the byte after the next line end, so after HEADER_LINE_COUNT passes the
  // offset is where the data begins. The file must have all its header lines: a search that finds
  // no line end gives npos, and npos + 1 is 0, the start of the file again.
  for (int line = 0; line < HEADER_LINE_COUNT; ++line)
    after_header = file.find('\n', after_header) + 1;
  // The new lines go between the header and the first data line, with the CR LF ends written out.
  // ServesRealFilesFieldByField expects exactly these figures back as 0.5, 2.0 and 2, and
  // "unknown" as null, so the two places change together.
  return file.substr(0, after_header) +
         "#Steal during sweep: 0.50%\r\n#Load during sweep: 2.00 of 2 processors busy\r\n"
         "#Throttling during sweep: unknown\r\n" +
         file.substr(after_header);
}

// Each test starts its server on target_, the database the fixture provides for the backend under
// test. Many tests name runs 1 and 2 outright and compare totals, so they need a database with
// nothing stored in it and ids that count up from 1.
class ServerTest : public BackendTest {};
}  // namespace

// Real files go in and come back through the API field by field; the file as the public gets it
// is the one sent with the person's answers emptied.
TEST_P(ServerTest, ServesRealFilesFieldByField) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  // The files differ in the optional parts the checks below branch on: trailer, copies header,
  // conditions and cluster. Their order matters too, since the list check after the loop finds the
  // cluster file by its place.
  const struct {
    const char* name;
    std::string file;
  } files[] = {{"machine", plot_fixture("machine.results")},
               {"one copy", archive_fixture("one_copy.results")},
               {"two copies", archive_fixture("two_copies.results")},
               {"cluster", archive_fixture("cluster.results")},
               {"two copies with the conditions during the sweep",
                with_conditions(archive_fixture("two_copies.results"))}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Reply posted = upload(server, f.file);
    // 201 rather than 200 also shows that the last file, which differs from the third by its
    // condition lines alone, is not taken for a duplicate of it.
    ASSERT_EQ(posted.status, 201) << posted.body;
    EXPECT_EQ(posted.content_type, "application/json; charset=utf-8");
    const json answer = json::parse(posted.body);
    const int64_t id = answer["id"];
    EXPECT_EQ(answer["url"], server.url() + "/runs/" + std::to_string(id));
    // The length is relied on elsewhere: TakesRunsFromVantSubmit cuts exactly 64 characters out of
    // the client's output to get this token.
    EXPECT_EQ(answer["withdraw_token"].get<std::string>().size(), 64u);

    ResultsData sent;
    ParseError error;
    // The expected values come from reading the same bytes here with parse_results, so a changed
    // fixture needs no figures retyped in this test.
    ASSERT_TRUE(parse_results(f.file.data(), f.file.size(), &sent, &error));
    const Reply got = request(server, "GET", "/api/runs/" + std::to_string(id));
    ASSERT_EQ(got.status, 200);
    const json run = json::parse(got.body);
    ASSERT_EQ(run["points"].size(), sent.points.size());
    for (size_t i = 0; i < sent.points.size(); ++i) {
      const json& p = run["points"][i];
      // Compared for exact equality, not nearness: the JSON must carry enough digits for a double
      // to come back as the very value the parser read.
      EXPECT_EQ(p["seconds_per_call"].get<double>(), sent.points[i].time);
      EXPECT_EQ(p["zelts"].get<double>(), sent.points[i].rate);
      EXPECT_EQ(p["quality"].get<double>(), sent.points[i].quality);
      EXPECT_EQ(p["subintervals"].get<double>(), sent.points[i].subintervals);
      EXPECT_EQ(p["memory_bytes"].get<int64_t>(), sent.points[i].memory);
    }
    EXPECT_EQ(run["point_count"], sent.points.size());
    // Holds because the fixtures list their points from the largest count down. A file in another
    // order would need its maximum looked up here.
    EXPECT_EQ(run["largest_count"].get<double>(), sent.points.front().subintervals);
    EXPECT_EQ(run["verification"]["passed"], true);
    EXPECT_EQ(run["verification"]["kernel_recomputed"], true);
    EXPECT_EQ(run["verification"]["counts_checked"], sent.points.size());
    // A net figure comes from the file's trailer when there is one, and is worked out from the
    // data lines when there is not. net_source tells the reader of the JSON which of the two it
    // was.
    if (sent.trailer.present) {
      EXPECT_EQ(run["net_zelts"].get<double>(), sent.trailer.net_zelts);
      EXPECT_EQ(run["net_source"], "trailer");
      for (const char* key :
           {"model", "processor", "operating_system", "date_taken", "memory_size"}) {
        // TRAILER_LINES and trailer.values share one index: the place of a key in the table is the
        // place of its answer. The search ends on a match alone, so a key added to the list above
        // must be one the table has.
        int index = 0;
        while (std::string(TRAILER_LINES[index].key) != key) ++index;
        EXPECT_EQ(run["trailer"][key], sent.trailer.values[index]) << key;
      }
    } else {
      EXPECT_EQ(run["trailer"], nullptr);
      EXPECT_EQ(run["net_source"], "data lines");
    }
    // In a cluster file the copies come from the cluster part, in any other from the copies
    // header. Where a file has no such header, the value the parser leaves in header.copies is
    // what the API must show.
    EXPECT_EQ(run["copies"], sent.cluster.present ? sent.cluster.copies : sent.header.copies);
    if (sent.header.present) {
      EXPECT_EQ(run["copies_header"]["placement"], sent.header.placement);
      EXPECT_EQ(run["copies_header"]["topology"], sent.header.topology);
    }
    if (sent.conditions.present) {
      // From the lines with_conditions() put in: 0.50% is 0.5, "2.00 of 2" splits into 2.0 busy
      // and 2 processors, and a throttling of "unknown" is null, not 0, so that nobody reads it as
      // none.
      EXPECT_EQ(run["during_run"],
                json::parse(R"({"steal_percent":0.5,"busy_processors":2.0,"processors":2,)"
                            R"("throttle_events":null})"));
    } else {
      EXPECT_EQ(run["during_run"], nullptr);
    }
    if (sent.cluster.present) {
      EXPECT_EQ(run["cluster"]["ranks"], sent.cluster.ranks);
      EXPECT_EQ(run["cluster"]["hosts"][0]["name"], sent.cluster.hosts[0].name);
      EXPECT_EQ(run["cluster"]["hosts"][0]["topology"], sent.cluster.hosts[0].topology);
    }

    const Reply file = request(server, "GET", "/api/runs/" + std::to_string(id) + "/file");
    ASSERT_EQ(file.status, 200);
    // Byte for byte, so the download keeps line ends, spacing and the condition lines.
    // public_file() gives the expected text from the file sent and its parsed form.
    EXPECT_EQ(file.body, public_file(f.file, &sent));
    const Reply csv = request(server, "GET", "/api/runs/" + std::to_string(id) + "/points.csv");
    ASSERT_EQ(csv.status, 200);
    EXPECT_EQ(csv.content_type, "text/csv; charset=utf-8");
    // One line for the column names and one for each point, the last one ended too: a file with a
    // single point gives two line ends.
    EXPECT_EQ(std::count(csv.body.begin(), csv.body.end(), '\n'), sent.points.size() + 1);
  }
  // In this order the runs come as they were uploaded, so index 3 is the fourth file, the cluster.
  // The total of 5 shows that each of the files became a run.
  const json list = json::parse(request(server, "GET", "/api/runs?order=date&direction=asc").body);
  EXPECT_EQ(list["total"], 5);
  EXPECT_EQ(list["runs"][3]["kernels"], 2);
  EXPECT_EQ(list["runs"][3]["ranks"], 2);
}

// The cluster file's points as CSV, whole: its format is fixed.
TEST_P(ServerTest, WritesThePointsAsCsv) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  // 0.00000002 x 100000000 is exactly 2, so the third column agrees with the first two and the
  // product check passes. The quality is still wrong for count 2, and recomputing the kernel is
  // what finds it.
  const std::string forged =
      file_of({"0.0000000200  100000000            2            2        168"});
  EXPECT_EQ(upload(server, forged).body,
            "{\"error\":\"line 1: quality 2 at count 2 is not what the benchmark's kernel "
            "computes\"}");
  // The same line with the true quality. 0.00000002 x 50000007 is 1.00000014, not 1, so the
  // product check has to allow for rounding in the printed columns.
  const std::string real =
      file_of({"0.0000000200   50000007            1            2        168"});
  const Reply posted = upload(server, real);
  ASSERT_EQ(posted.status, 201) << posted.body;
  // Run 1, although another file was sent first: a refused upload uses up no id.
  const Reply csv = request(server, "GET", "/api/runs/1/points.csv");
  // The time keeps the ten decimals of the data line instead of turning into 2e-08, and the rows
  // end in CR LF.
  EXPECT_EQ(csv.body,
            "seconds_per_call,zelts,quality,subintervals,memory_bytes\r\n"
            "0.0000000200,50000007,1,2,168\r\n");
}

// Every refusal as the sender sees it: its status and its one line.
TEST_P(ServerTest, RefusesWithOneReasonEach) {
  // The limit is 65536 bytes, so that the 70000 bytes of the oversized case go over it while the
  // real file stays below.
  ArchiveServer server(target_, {"--max-upload", "65536", "--require-upload-token"},
                       {{"VANT_ARCHIVE_UPLOAD_TOKEN", "upload-secret"}});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string machine = plot_fixture("machine.results");
  // The wrong token differs from the right one in the case of its last letter, so a comparison
  // that ignores case or stops early would let it through. The two column 3 cases part the checks:
  // the first breaks the product of fields 1 and 2, the second has its rate changed to match and
  // falls to the kernel.
  const struct {
    const char* what;
    std::string file;
    std::string token;
    int status;
    std::string error;
  } cases[] = {
      {"no token", machine, "", 401,
       "this archive takes uploads with a token only (Authorization: Bearer TOKEN)"},
      {"a bad token", machine, "upload-secreT", 401, "the upload token is not the archive's"},
      {"tampered column 3", with_field(machine, 10, 3, "173688"), "upload-secret", 422,
       "line 10: field 3 (quality) is not field 1 x field 2"},
      {"column 3 and the rate tampered to match", kernel_forgery(machine), "upload-secret", 422,
       "line 10: quality 173688 at count 173913 is not what the benchmark's kernel computes"},
      {"a modified kernel", from_a_kernel_short_of_one_split(machine), "upload-secret", 422,
       "line 91: quality 0 at count 2 is not what the benchmark's kernel computes"},
      {"a forged net figure", with_line(machine, 109, "#Net ZELTS:  1419467359.416716"),
       "upload-secret", 422,
       "line 109: net ZELTS 1419467359.416716 is not what the data lines give"},
      {"a truncated file", machine.substr(0, 5000), "upload-secret", 422, "line "},
      {"an oversized body", std::string(70000, '1'), "upload-secret", 413,
       "the request body is larger than this archive takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = upload(server, c.file, c.token);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.content_type, "application/json; charset=utf-8");
    const std::string error = json::parse(reply.body)["error"];
    // The expected text is compared as the beginning of the answer. The truncated file uses this:
    // where the cut falls decides the line and the reason, so "line " is all that is asked of it.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  // 201 and a total of 1 together show that no refused upload left anything behind. A stored copy
  // would make this one a duplicate with status 200. The list is read without a token, as
  // --require-upload-token covers uploads.
  EXPECT_EQ(upload(server, machine, "upload-secret").status, 201);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 1);
}

/*
** The log an administrator reads: the start, each upload's line naming the run it made or the
** rule a refused one broke (never the person's answers), and the stop.
*/
TEST_P(ServerTest, LogsEachUploadsOutcomeAndTheStartAndStop) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string sent = with_answers(archive_fixture("one_copy.results"), "Ada Lovelace",
                                        "12 Engine Row, London", "ada@example.org");
  ASSERT_EQ(upload(server, sent).status, 201);
  ASSERT_EQ(upload(server, sent).status, 200);
  ASSERT_EQ(upload(server, with_field(sent, 10, 3, "173688")).status, 422);
  const std::string upload_line = "127.0.0.1 POST /api/runs ";
  const std::string log = server.log_with(upload_line, 3);
  for (const std::string& said :
       {upload_line + "201 stored as run 1\n", upload_line + "200 already stored as run 1\n",
        upload_line +
            "422 upload refused: line 10: field 3 (quality) is not field 1 x field 2\n"}) {
    EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
  }
  EXPECT_EQ(server.stop(SIGTERM), 0);
  const std::string whole = server.log();
  for (const char* answer : {"Ada", "Engine Row", "ada@example.org"}) {
    EXPECT_EQ(whole.find(answer), std::string::npos) << answer;
  }
  const size_t started = whole.find("; listening on " + server.url() + "\n");
  const size_t stopping = whole.find(
      "vant-archive: SIGTERM received: finishing the requests in progress, then "
      "stopping\n");
  const size_t stopped = whole.find("vant-archive: stopped\n");
  EXPECT_LT(started, stopping) << whole;
  EXPECT_LT(stopping, stopped) << whole;
  EXPECT_NE(stopped, std::string::npos) << whole;
}

// A text filter that is no UTF-8 text, or holds a NUL, is refused naming it; other text filters
// match as they are. The log stamps each request's line with the time.
TEST_P(ServerTest, RefusesFilterTextThatIsNoText) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  ASSERT_EQ(upload(server, plot_fixture("machine.results")).status, 201);
  const struct {
    const char* query;
    int status;
    std::string answer;
  } cases[] = {
      {"processor=%FF%FE", 400, R"({"error":"bad value for processor"})"},
      {"os=%C3", 400, R"({"error":"bad value for os"})"},
      {"processor=%00", 400, R"({"error":"bad value for processor"})"},
      {"os=Linux%00", 400, R"({"error":"bad value for os"})"},
      {"processor=%ED%A0%80", 400, R"({"error":"bad value for processor"})"},  // a surrogate
      {"processor=%C3%A9%E2%82%AC", 200,
       R"({"total":0,"offset":0,"limit":50,"kind":"all","runs":[]})"},
      {"kind=copies", 200, R"({"total":0,"offset":0,"limit":50,"kind":"copies","runs":[]})"},
      {"kind=two", 400, R"({"error":"bad value for kind"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    const Reply reply = request(server, "GET", std::string("/api/runs?") + c.query);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.answer);
  }
  const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ )";
  const std::regex refusal(stamp + R"(127\.0\.0\.1 GET /api/runs 400)");
  std::istringstream lines(server.log_with(" GET /api/runs 400", 6));
  int refusals = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_search(line, std::regex("^" + stamp))) << line;
    refusals += std::regex_match(line, refusal);
  }
  EXPECT_EQ(refusals, 6) << server.log();
}

// Twice in a row, and from many clients at once, one file is one run.
// The list's filters and views through the API: an empty value is any, a parameter given two
// values is refused naming it, the model and any text are sought in any case.
TEST_P(ServerTest, ListsByEveryFilterAndRefusesARepeatedParameter) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  std::vector<int64_t> ids;  // net falling: machine, cluster, one copy, two copies
  for (const std::string& file :
       {plot_fixture("machine.results"), archive_fixture("cluster.results"),
        archive_fixture("one_copy.results"), archive_fixture("two_copies.results")}) {
    const Reply reply = upload(server, file);
    ASSERT_EQ(reply.status, 201) << reply.body;
    ids.push_back(json::parse(reply.body)["id"]);
  }
  const auto [machine, cluster, one, two] = std::tuple(ids[0], ids[1], ids[2], ids[3]);
  const struct {
    const char* query;
    std::vector<int64_t> ids;
  } found[] = {
      {"copies=&ranks=&processor=&os=&model=&q=&order=&direction=&view=&limit=&offset=",
       {machine, cluster, one, two}},
      {"model=TEST%20box", {one, two}},
      {"model=box%202", {two}},
      {"q=linux%206", {machine, one}},  // the systems "Linux 6.18" and "Linux 6.1"
      {"q=cloud", {machine}},
      {"q=epyc&copies=1", {machine, one}},
      {"view=best", {machine, cluster, two}},  // "AMD EPYC" twice, "EPYC", none
      {"view=best&direction=asc", {two, cluster, machine}},
      {"order=kernels&direction=asc&limit=2", {machine, one}},
      {"model=box&model=box", {one, two}},  // the same value again is the same request
      {"kind=one-copy", {machine, one}},    // each kind ranked apart; every kind by default
      {"kind=copies", {two}},
      {"kind=cluster&ranks=2", {cluster}},
      {"kind=all&order=kernels&direction=asc", {machine, one, cluster, two}},
  };
  for (const auto& c : found) {
    SCOPED_TRACE(c.query);
    const Reply reply = request(server, "GET", std::string("/api/runs?") + c.query);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json answer = json::parse(reply.body);
    std::vector<int64_t> listed;
    for (const json& run : answer["runs"]) listed.push_back(run["id"]);
    EXPECT_EQ(listed, c.ids);
  }
  const struct {
    const char* query;
    const char* answer;
  } refused[] = {
      {"copies=1&copies=2", R"({"error":"copies given more than once"})"},
      {"model=a&model=b", R"({"error":"model given more than once"})"},
      {"copies=&copies=2", R"({"error":"copies given more than once"})"},
      {"model=%FF", R"({"error":"bad value for model"})"},
      {"q=a%00", R"({"error":"bad value for q"})"},
      {"view=worst", R"({"error":"bad value for view"})"},
      {"order=model", R"({"error":"bad value for order"})"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.query);
    const Reply reply = request(server, "GET", std::string("/api/runs?") + c.query);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, c.answer);
  }
}

// A file already stored is answered with 200 and the run it became, not with a new run. The first
// half sends it twice in turn, the second from six clients at once, where the lookup and the
// insert of different requests can overlap on the server.
TEST_P(ServerTest, TakesTheSameFileOnce) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string file = archive_fixture("one_copy.results");
  const Reply first = upload(server, file);
  ASSERT_EQ(first.status, 201);
  const Reply again = upload(server, file);
  EXPECT_EQ(again.status, 200);
  // The whole body, so it also shows what is not in it: there is no withdraw_token. Having a copy
  // of a file gives nobody the right to withdraw the run.
  EXPECT_EQ(again.body, "{\"id\":1,\"url\":\"" + server.url() + "/runs/1\",\"duplicate\":true}");

  const std::string other = archive_fixture("two_copies.results");
  std::vector<Reply> replies(6);
  std::vector<std::thread> clients;
  // The vector has its full size before the first thread starts, so its elements do not move. Each
  // thread writes to an element of its own, and they are read after all threads are joined, so no
  // lock is needed.
  for (Reply& reply : replies) clients.emplace_back([&] { reply = upload(server, other); });
  for (std::thread& client : clients) client.join();
  int created = 0;
  for (const Reply& reply : replies) {
    ASSERT_TRUE(reply.status == 201 || reply.status == 200) << reply.body;
    // One client may get 201; the other five must get 200 with the same id 2. An error, or a
    // second 201, would mean that two requests both found the file absent and the storage did not
    // settle it.
    created += reply.status == 201;
    EXPECT_EQ(json::parse(reply.body)["id"], 2);
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 2);
}

// A stranger who downloads a run's public file and puts guessed answers back into it learns
// nothing: the right guess, a wrong one and the public file itself are all the run stored, whether
// it is shown or hidden, and none becomes a run of its own.
TEST_P(ServerTest, ConfirmsNoGuessOfThePersonsAnswers) {
  // The token must be in the file before the server starts with its path. The line end written
  // after it is no part of the token, since ADMIN_TOKEN without one is accepted below.
  const std::string admin_file = scratch_folder() + "/admin-token";
  { std::ofstream(admin_file) << ADMIN_TOKEN << "\n"; }
  ArchiveServer server(target_, {"--admin-token-file", admin_file});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string country = "United Kingdom";
  const std::string sent =
      with_answers(archive_fixture("one_copy.results"), "Ada Lovelace",
                   "12 Engine Row, London, Middlesex, " + country, "ada@example.org");
  ASSERT_EQ(upload(server, sent).status, 201);
  const std::string shown = request(server, "GET", "/api/runs/1/file").body;
  // If the public file were the file sent, the guesses below would all be one text and the test
  // would show nothing.
  ASSERT_NE(shown, sent);
  // In order: the right answers, wrong ones, none, and the original bytes. The country is the same
  // in all the guesses, because the public file shows it anyway. For these to count as one file,
  // the archive must compare files without the private answers.
  const std::string guesses[] = {
      with_answers(shown, "Ada Lovelace", "12 Engine Row, London, Middlesex, " + country,
                   "ada@example.org"),
      with_answers(shown, "Charles Babbage", "1 Dorset Street, London, Middlesex, " + country,
                   "charles@example.org"),
      shown, sent};
  for (const std::string& guess : guesses) {
    const Reply reply = upload(server, guess);
    EXPECT_EQ(reply.status, 200);
    // The same text for each guess. A difference of a single word between a right and a wrong
    // guess would be enough to tell the sender which it was.
    EXPECT_EQ(reply.body, "{\"id\":1,\"url\":\"" + server.url() + "/runs/1\",\"duplicate\":true}");
  }

  ASSERT_EQ(request(server, "POST", "/api/admin/runs/1/hide", "", ADMIN_TOKEN).status, 200);
  // What this answer says is settled in AnswersAboutAHiddenRunAsAboutNoRun. Here it matters that
  // it is no new run, and that the loop gets the very same answer for each guess.
  const Reply hidden = upload(server, guesses[0]);
  EXPECT_NE(hidden.status, 201);
  for (const std::string& guess : guesses) {
    const Reply reply = upload(server, guess);
    EXPECT_EQ(reply.status, hidden.status);
    EXPECT_EQ(reply.body, hidden.body);
  }
  const Reply personal = request(server, "GET", "/api/admin/personal", "", ADMIN_TOKEN);
  EXPECT_EQ(json::parse(personal.body)["runs"].size(), 1u);  // hidden runs included
}

// The person's answers reach no public answer; the administrator exports them; the sender's
// token withdraws the run; the administrator hides one and deletes it for good.
TEST_P(ServerTest, KeepsThePersonPrivateAndObeysTokens) {
  const std::string admin_file = scratch_folder() + "/admin-token";
  { std::ofstream(admin_file) << ADMIN_TOKEN << "\n"; }
  ArchiveServer server(target_, {"--admin-token-file", admin_file});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string sent =
      with_answers(archive_fixture("one_copy.results"), "Ada \xFFLovelace",
                   "12 Engine Row, London, Middlesex, United Kingdom", "ada@example.org");
  const json posted = json::parse(upload(server, sent).body);
  const std::string token = posted["withdraw_token"];
  ASSERT_EQ(upload(server, archive_fixture("two_copies.results")).status, 201);
  for (const std::string path : {"/api/runs", "/api/runs/1", "/api/runs/1/file",
                                 "/api/runs/1/points.csv", "/api/runs?processor=epyc", "/runs/1"}) {
    const Reply reply = request(server, "GET", path);
    EXPECT_LT(reply.status, 400) << path;
    for (const char* secret : {"Ada", "Lovelace", "Engine", "London", "Middlesex", "ada@example"}) {
      EXPECT_EQ(reply.body.find(secret), std::string::npos) << secret << " in " << path;
    }
  }
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs/1").body)["trailer"]["country"],
            "United Kingdom");
  EXPECT_EQ(server.log().find(token), std::string::npos);
  EXPECT_EQ(server.log().find(ADMIN_TOKEN), std::string::npos);

  EXPECT_EQ(request(server, "GET", "/api/admin/personal").status, 401);
  EXPECT_EQ(request(server, "GET", "/api/admin/personal", "", token).status, 403);
  const Reply personal = request(server, "GET", "/api/admin/personal", "", ADMIN_TOKEN);
  ASSERT_EQ(personal.status, 200);
  const json people = json::parse(personal.body);
  EXPECT_EQ(people["runs"][0]["name"],
            "Ada \xEF\xBF\xBDLovelace");  // valid JSON whatever the bytes
  EXPECT_EQ(people["runs"][0]["email"], "ada@example.org");
  EXPECT_EQ(request(server, "GET", "/api/admin/runs/1/file", "", ADMIN_TOKEN).body, sent);

  EXPECT_EQ(request(server, "POST", "/api/admin/runs/2/hide", "", ADMIN_TOKEN).status, 200);
  EXPECT_EQ(request(server, "GET", "/api/admin/hidden").status, 401);
  EXPECT_EQ(request(server, "GET", "/api/admin/hidden", "", token).status, 403);
  const json hidden =
      json::parse(request(server, "GET", "/api/admin/hidden", "", ADMIN_TOKEN).body);
  EXPECT_EQ(hidden["total"], 1);
  EXPECT_EQ(hidden["runs"][0]["id"], 2);
  EXPECT_EQ(hidden["runs"][0]["hidden"], true);
  const json marked =
      json::parse(request(server, "GET", "/api/admin/personal", "", ADMIN_TOKEN).body);
  EXPECT_EQ(marked["runs"][0]["hidden"], false);
  EXPECT_EQ(marked["runs"][1]["hidden"], true);
  EXPECT_EQ(request(server, "GET", "/api/runs/2").status, 404);
  EXPECT_EQ(request(server, "GET", "/api/runs/2", "", ADMIN_TOKEN).status, 200);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 1);

  EXPECT_EQ(request(server, "DELETE", "/api/runs/1").status, 401);
  EXPECT_EQ(request(server, "DELETE", "/api/runs/1", "", "not-the-token").status, 403);
  EXPECT_EQ(request(server, "DELETE", "/api/runs/1", "", token).body,
            "{\"id\":1,\"deleted\":true}");
  EXPECT_EQ(request(server, "GET", "/api/runs/1").status, 404);
  EXPECT_EQ(request(server, "DELETE", "/api/runs/2", "", ADMIN_TOKEN).status, 200);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs", "", ADMIN_TOKEN).body)["total"], 0);

  // What the administrator deleted is refused when anyone sends it again; what its sender
  // withdrew may come back.
  const Reply again = upload(server, archive_fixture("two_copies.results"));
  EXPECT_EQ(again.status, 410);
  EXPECT_EQ(again.body,
            R"({"error":"this file's run was deleted from this archive; it is not taken again"})");
  EXPECT_EQ(upload(server, sent).status, 201);
}

// To anyone but the administrator a hidden run is no run: every answer about it is the one the
// same run gets once deleted. Its sender, sending the file again, learns that it is kept but not
// where.
TEST_P(ServerTest, AnswersAboutAHiddenRunAsAboutNoRun) {
  ArchiveServer server(target_, {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string file = plot_fixture("machine.results");
  ASSERT_EQ(upload(server, file).status, 201);                                 // run 1
  ASSERT_EQ(upload(server, archive_fixture("one_copy.results")).status, 201);  // run 2, public
  const struct {
    const char* method;
    const char* path;
    const char* token;
  } asks[] = {
      {"GET", "/api/runs/1", ""},
      {"GET", "/api/runs/1/file", ""},
      {"GET", "/api/runs/1/points.csv", ""},
      {"GET", "/api/runs", ""},
      {"GET", "/api/runs?processor=epyc", ""},
      {"GET", "/runs/1", ""},
      {"GET", "/", ""},
      {"GET", "/compare?run=2&run=1", ""},
      {"GET", "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC", ""},
      {"DELETE", "/api/runs/1", ""},
      {"DELETE", "/api/runs/1", "not-the-token"},
      {"POST", "/api/admin/runs/1/show", ""},
      {"POST", "/api/admin/runs/1/show", "not-the-token"},
      {"GET", "/api/admin/runs/1/file", "not-the-token"},
  };
  const auto answers = [&] {
    std::vector<Reply> replies;
    for (const auto& ask : asks)
      replies.push_back(request(server, ask.method, ask.path, "", ask.token));
    return replies;
  };
  ASSERT_EQ(request(server, "POST", "/api/admin/runs/1/hide", "", ADMIN_TOKEN).status, 200);
  const std::vector<Reply> hidden = answers();
  const Reply again = upload(server, file);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body,
            "{\"error\":\"this file is in the archive already, but its run is not shown\"}");

  ASSERT_EQ(request(server, "DELETE", "/api/runs/1", "", ADMIN_TOKEN).status, 200);
  const std::vector<Reply> absent = answers();
  for (size_t i = 0; i < std::size(asks); ++i) {
    SCOPED_TRACE(std::string(asks[i].method) + " " + asks[i].path + " " + asks[i].token);
    EXPECT_EQ(hidden[i].status, absent[i].status);
    EXPECT_EQ(hidden[i].body, absent[i].body);
  }
  EXPECT_EQ(upload(server, file).status, 410);  // deleted by the administrator: for good
}

// Machine facts sent beside a file are kept apart from it as the sender's claims: the run's JSON
// and page show them as reported by vant-submit, the file is the one sent. Facts out of bounds
// refuse the upload before anything is stored; a file sent without them has none.
TEST_P(ServerTest, KeepsMachineFactsApartAsTheSendersClaims) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string file = archive_fixture("one_copy.results");
  const std::string header = "Vant-Machine-Facts";
  const struct {
    httplib::Headers headers;
    std::string error;
  } refusals[] = {
      {{{header, R"({"logical_processors":0})"}},
       R"(\"logical_processors\" must be a whole number from 1 to 1048576)"},
      {{{header, "AMD EPYC"}}, "not a JSON object"},
      {{{header, "{}"}, {header, "{}"}}, "sent more than once"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.error);
    const Reply refused = send(server, "POST", "/api/runs", r.headers, file);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, R"({"error":"the Vant-Machine-Facts header: )" + r.error + "\"}");
  }
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 0);

  const std::string facts =
      R"j({"clock_mhz":2200.0,"hypervisor":true,"hypervisor_name":"KVM","kernel":"6.1.0",)j"
      R"j("l2_cache_bytes":1048576,"later_fact":[1],"logical_processors":4,)j"
      R"j("memory_bytes":17179869184,"operating_system":"Debian GNU/Linux 12 (bookworm)",)j"
      R"j("processor_model":"EPYC <7B13> & co"})j";
  ASSERT_EQ(send(server, "POST", "/api/runs", {{header, facts}}, file).status, 201);
  ASSERT_EQ(upload(server, archive_fixture("two_copies.results")).status, 201);
  const std::string run = request(server, "GET", "/api/runs/1").body;
  EXPECT_EQ(run.substr(run.find("\"machine_facts\":") + 16,
                       run.find(",\"file_url\"") - run.find("\"machine_facts\":") - 16),
            R"j({"reported_by":"vant-submit","clock_mhz":2200,"hypervisor":true,)j"
            R"j("hypervisor_name":"KVM","kernel":"6.1.0","l2_cache_bytes":1048576,)j"
            R"j("logical_processors":4,"memory_bytes":17179869184,)j"
            R"j("operating_system":"Debian GNU/Linux 12 (bookworm)",)j"
            R"j("processor_model":"EPYC <7B13> & co"})j");
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs/2").body)["machine_facts"], nullptr);
  EXPECT_EQ(request(server, "GET", "/api/runs/1/file").body.find("KVM"), std::string::npos);
  const std::string page = request(server, "GET", "/runs/1").body;
  const std::string block =
      "<section><h2>Reported by vant-submit</h2>\n<p class=\"muted\">What vant-submit read on the "
      "machine it was run on when it sent this file: the sender's claims, which the archive does "
      "not check.</p>\n<dl class=\"facts\">\n"
      "<dt>Processor</dt><dd>EPYC &lt;7B13&gt; &amp; co</dd>\n"
      "<dt>Clock rate when sent</dt><dd>2,200 MHz</dd>\n"
      "<dt>Logical processors</dt><dd>4</dd>\n"
      "<dt>Level 2 cache</dt><dd>1 MiB</dd>\n"
      "<dt>Memory</dt><dd>16 GiB</dd>\n"
      "<dt>Operating system</dt><dd>Debian GNU/Linux 12 (bookworm)</dd>\n"
      "<dt>Kernel</dt><dd>6.1.0</dd>\n"
      "<dt>Hypervisor</dt><dd>yes (KVM)</dd>\n"
      "</dl></section>\n";
  EXPECT_NE(page.find(block), std::string::npos) << page;
  EXPECT_EQ(request(server, "GET", "/runs/2").body.find("Reported by"), std::string::npos);

  // The model name makes the group, and the facts' clock rate, where the file states none, the
  // floor of a run faster than the kernel can go.
  const json standing = json::parse(run)["standing"];
  EXPECT_EQ(standing["group_key"], "epyc <7b13> & co");
  EXPECT_EQ(standing["group_name"], "EPYC <7B13> & co");
  EXPECT_EQ(standing["group_from"], "vant-submit");
  EXPECT_NE(page.find(" Its group is the processor vant-submit read on the machine that sent it, "
                      "not the file's own text.</p>"),
            std::string::npos);
  const json other = json::parse(request(server, "GET", "/api/runs/2").body)["standing"];
  EXPECT_EQ(other["group_key"], "epyc @copies");  // its trailer's "Processor", of its kind
  EXPECT_EQ(other["group_from"], "file");
  EXPECT_EQ(request(server, "GET", "/runs/2").body.find("Its group is"), std::string::npos);
  ASSERT_EQ(send(server, "POST", "/api/runs", {{header, R"({"max_clock_mhz":500})"}},
                 with_clock_rate(plot_fixture("machine.results"), "-"))
                .status,
            201);
  const json fast = json::parse(request(server, "GET", "/api/runs/3").body)["marks"];
  ASSERT_EQ(fast.size(), 1u);
  EXPECT_EQ(fast[0]["kind"], "too_fast");
  EXPECT_EQ(fast[0]["reason"].get<std::string>().rfind("at a clock rate of 0.5 GHz from "
                                                       "vant-submit's facts, a point needs",
                                                       0),
            0u)
      << fast[0]["reason"];
}

// A script's view of the API: a method a route does not take is 405 naming those it does; a
// public read is readable from any site's page, an answer to a credential or a page never is;
// a figure or text not given is null.
TEST_P(ServerTest, AnswersMethodsAndOtherSitesAsScriptsExpect) {
  ArchiveServer server(target_, {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  ASSERT_EQ(
      upload(server, file_of({"0.0000000200   50000007            1            2        168"}))
          .status,
      201);
  ASSERT_EQ(upload(server, archive_fixture("cluster.results")).status, 201);
  ASSERT_EQ(upload(server, plot_fixture("machine.results")).status, 201);
  // Each answer is checked twice against allow, in the Allow header and in the error text, so the
  // order of the methods matters. HEAD stands wherever GET does.
  const struct {
    const char* method;
    const char* path;
    std::string allow;
  } refused[] = {
      {"PUT", "/api/runs", "POST, GET, HEAD"},
      {"DELETE", "/api/runs", "POST, GET, HEAD"},
      {"POST", "/api/runs/1", "GET, HEAD, DELETE"},
      {"PATCH", "/api/runs/1/file", "GET, HEAD"},
      {"OPTIONS", "/api/runs/1/points.csv", "GET, HEAD"},
      {"GET", "/api/admin/runs/1/hide", "POST"},
      {"DELETE", "/api/admin/runs/1/show", "POST"},
      {"DELETE", "/api/admin/hidden", "GET, HEAD"},
      {"POST", "/api/admin/personal", "GET, HEAD"},
      {"PUT", "/api/admin/runs/1/file", "GET, HEAD"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.method) + " " + r.path);
    const Reply reply = request(server, r.method, r.path, "", ADMIN_TOKEN);
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.allow, r.allow);
    EXPECT_EQ(reply.body, R"({"error":"this address takes )" + r.allow + R"( only"})");
  }
  // Sent without a token and still 405, not 401: the method is judged before the credential. An
  // address with no route at all is 404 whatever the method, as the next line shows.
  EXPECT_EQ(request(server, "HEAD", "/api/admin/runs/1/hide").status, 405);
  EXPECT_EQ(request(server, "PUT", "/api/elsewhere").status, 404);

  // An empty last column means that the header must be absent. /api/runs/1 is in the table with
  // and without a token, and the token alone makes the difference. Run 99 does not exist, yet a
  // script on another site must still be able to read that error.
  const struct {
    const char* method;
    const char* path;
    const char* token;
    const char* allow_origin;
  } origins[] = {
      {"GET", "/api/runs", "", "*"},
      {"GET", "/api/runs/1", "", "*"},
      {"GET", "/api/runs/1/file", "", "*"},
      {"GET", "/api/runs/1/points.csv", "", "*"},
      {"GET", "/api/runs/99", "", "*"},
      {"GET", "/api/runs/1", ADMIN_TOKEN, ""},
      {"GET", "/api/admin/hidden", ADMIN_TOKEN, ""},
      {"GET", "/api/admin/personal", ADMIN_TOKEN, ""},
      {"GET", "/api/admin/runs/1/file", ADMIN_TOKEN, ""},
      {"POST", "/api/runs", "", ""},
      {"GET", "/", "", ""},
      {"GET", "/runs/1", "", ""},
  };
  for (const auto& o : origins) {
    SCOPED_TRACE(std::string(o.method) + " " + o.path + " " + o.token);
    EXPECT_EQ(request(server, o.method, o.path, "", o.token).allow_origin, o.allow_origin);
  }

  // In upload order: the one-line file, which has neither cluster nor trailer, then the cluster
  // with its one host, then the machine's file. hosts is null where there is no cluster part, not
  // 0 or 1.
  const json list = json::parse(request(server, "GET", "/api/runs?order=date&direction=asc").body);
  EXPECT_EQ(list["runs"][0]["hosts"], nullptr);
  EXPECT_EQ(list["runs"][0]["date_taken"], nullptr);
  EXPECT_EQ(list["runs"][1]["hosts"], 1);
  EXPECT_EQ(list["runs"][2]["hosts"], nullptr);
  EXPECT_TRUE(list["runs"][2]["date_taken"].is_string());
}

// The upload token comes from the variable vant-submit reads too, or from the archive's old name
// for it when only that is set.
TEST_P(ServerTest, TakesTheUploadTokenFromEitherVariableName) {
  const struct {
    std::map<std::string, std::string> environment;
    const char* token;
  } cases[] = {
      {{{"VANT_UPLOAD_TOKEN", "new-name"}}, "new-name"},
      {{{"VANT_ARCHIVE_UPLOAD_TOKEN", "old-name"}}, "old-name"},
      {{{"VANT_UPLOAD_TOKEN", "new-name"}, {"VANT_ARCHIVE_UPLOAD_TOKEN", "old-name"}}, "new-name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // A new database for each case instead of target_: the same two files are sent each time, and
    // in a database used before they would be answered 200 as duplicates, not 201.
    ArchiveServer server(fresh_database(GetParam()), {"--require-upload-token"}, c.environment);
    ASSERT_TRUE(server.listening()) << server.log();
    // The old name's token works in the second case alone. In the first it is set nowhere, and in
    // the third VANT_UPLOAD_TOKEN goes before it, so it is refused although its variable is set.
    EXPECT_EQ(upload(server, archive_fixture("one_copy.results"), "old-name").status,
              std::string(c.token) == "old-name" ? 201 : 401);
    EXPECT_EQ(upload(server, archive_fixture("two_copies.results"), c.token).status, 201);
  }
}

// SIGKILL in the middle of a burst of uploads: every acknowledged run is served after a
// restart, whole, and no run is served half.
TEST_P(ServerTest, LosesNoAcknowledgedRunWhenKilled) {
  std::vector<std::string> files;
  // Far more files than the 30 acknowledgements waited for below, so that uploads are still under
  // way when the server is killed.
  for (int n = 0; n < 400; ++n) files.push_back(variant(n));
  std::mutex mutex;
  std::vector<std::pair<int64_t, int>> acknowledged;  // run id, file
  {
    // Declared inside the block so that this server is gone before another one is started on the
    // same database.
    ArchiveServer server(target_);
    ASSERT_TRUE(server.listening()) << server.log();
    std::atomic<int> next{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c) {  // each from an address of its own, as clients are
      clients.emplace_back([&, c] {
        const std::string source = "127.0.0." + std::to_string(c + 2);
        // The shared atomic counter gives each file to one thread alone. A status other than 0 and
        // 201 passes over that file; the test is about the acknowledged ones.
        for (int n = next++; n < static_cast<int>(files.size()); n = next++) {
          const Reply reply = upload(server, files[n], "", source);
          if (reply.status == 0) return;  // the server is gone
          if (reply.status == 201) {
            std::lock_guard<std::mutex> lock(mutex);
            acknowledged.emplace_back(json::parse(reply.body)["id"].get<int64_t>(), n);
          }
        }
      });
    }
    // The lock is let go before the sleep, as it guards the list the clients have to add to. Held
    // across the sleep, it would stall the very uploads being waited for.
    while (true) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (acknowledged.size() >= 30) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the server gets no chance to write anything more: what it had
    // acknowledged must already be in the database. The kill comes before the join, since joining
    // first would wait for all the files to be sent, and the threads end when their requests fail.
    server.stop(SIGKILL);
    for (std::thread& client : clients) client.join();
  }
  ArchiveServer restarted(target_);
  ASSERT_TRUE(restarted.listening()) << restarted.log();
  for (const auto& [id, n] : acknowledged) {
    const Reply file = request(restarted, "GET", "/api/runs/" + std::to_string(id) + "/file");
    ASSERT_EQ(file.status, 200) << "run " << id;
    ResultsData sent;
    ParseError error;
    ASSERT_TRUE(parse_results(files[n].data(), files[n].size(), &sent, &error));
    EXPECT_EQ(file.body, public_file(files[n], &sent));
  }
  const json list = json::parse(request(restarted, "GET", "/api/runs?limit=500").body);
  // At least, not exactly: a run can be stored and the server killed before its answer reaches the
  // client.
  EXPECT_GE(list["total"].get<size_t>(), acknowledged.size());
  for (const json& run : list["runs"]) {  // acknowledged or not, each run is whole
    const Reply file = request(restarted, "GET",
                               "/api/runs/" + std::to_string(run["id"].get<int64_t>()) + "/file");
    // 109 is the number of lines in the machine's file, of which the variants are copies with one
    // line changed. A run cut short would have fewer.
    EXPECT_EQ(lines_of(file.body).size(), 109u);
  }
}

// Everything the reader's fuzzing keeps, and every fixture, through the real server: an answer
// in JSON for each, and the server still serving afterwards.
TEST_P(ServerTest, AnswersEveryCorpusFile) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  int sent = 0;
  for (const char* folder :
       {READER_CORPUS_DIR, DIALOGUE_CORPUS_DIR, PLOT_DATA_DIR, ARCHIVE_DATA_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const Reply reply = upload(server, read_file(entry.path()));
      // Stored, known already, or refused for its content. Anything else, a 0 from a crashed
      // server or a 500 among them, fails and names the file.
      ASSERT_TRUE(reply.status == 201 || reply.status == 200 || reply.status == 422)
          << entry.path() << ": " << reply.status;
      EXPECT_TRUE(json::accept(reply.body)) << entry.path();
      ++sent;
    }
  }
  // Guards against folders that are empty or have been moved, with which the loop would check
  // nothing and pass.
  EXPECT_GT(sent, 20);
  EXPECT_EQ(request(server, "GET", "/api/runs/0").status, 404);
  EXPECT_EQ(request(server, "GET", "/api/runs?limit=0").body,
            "{\"error\":\"bad value for limit\"}");
  EXPECT_EQ(request(server, "GET", "/api/runs?colour=red").body,
            "{\"error\":\"unknown parameter \\\"colour\\\"\"}");
  // Among all the files sent just four are different valid runs; the others are duplicates or
  // refused. A fixture that adds a new valid run raises this number.
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 4);
}

// A whole sped-up run of the built benchmark, sent as it left the program.
TEST_P(ServerTest, TakesAFreshRunOfTheBenchmark) {
  const std::string folder = scratch_folder();
  // The answers to everything the program asks, one to a line in the order it asks. A question
  // added to or taken from the dialogue shifts all those after it, so this text has to follow it.
  const RunOutcome run =
      run_program(folder, {"2048\ny\nTester\n1 Road\nTown\nST\nLand\nt@example.org\n"
                           "2026-12-14\nBox\nLinux\nCPU\n1\n1\n1\n1\n"});
  ASSERT_EQ(run.exit_status, 0) << run.console;
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const Reply reply = upload(server, read_file(folder + "/VANT.results"));
  EXPECT_EQ(reply.status, 201) << reply.body;
}

// A verification larger than the budget is refused at once, not queued behind others.
TEST_P(ServerTest, RefusesWhatItsVerificationBudgetCannotHold) {
  // The budget is in MiB. The machine's file needs 57 for its largest count of 611793, so it could
  // not fit even with nothing else running, and waiting would never end. The budget does not stop
  // uploads as such: the one-copy file, with its smaller counts, is taken.
  ArchiveServer server(target_, {"--verify-memory", "16"});
  ASSERT_TRUE(server.listening()) << server.log();
  const Reply reply = upload(server, plot_fixture("machine.results"));
  EXPECT_EQ(reply.status, 503);
  EXPECT_EQ(reply.body,
            "{\"error\":\"verifying counts up to 611793 needs 57 MiB, more than this "
            "archive's verification budget of 16 MiB\"}");
  EXPECT_EQ(upload(server, archive_fixture("one_copy.results")).status, 201);  // small ones pass
}

namespace {
// Runs the built vant-submit with folder as its working directory, so the tests can name files by
// bare names and find them in its messages just so.
RunOutcome submit(const std::string& folder, const std::vector<std::string>& arguments) {
  return run_program(folder, RunSetup{"", 0, arguments, VANT_SUBMIT_BINARY, true});
}
}  // namespace

// The real client against the real server: a run stored, then found again, a forgery refused
// with the archive's own reason, and the stored run the same through the API.
TEST_P(ServerTest, TakesRunsFromVantSubmit) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string folder = scratch_folder();
  std::ofstream(folder + "/VANT.results", std::ios::binary)
      << archive_fixture("two_copies.results");
  std::ofstream(folder + "/forged.results", std::ios::binary)
      << kernel_forgery(plot_fixture("machine.results"));
  const RunOutcome sent = submit(folder, {"--to", server.url(), "VANT.results"});
  EXPECT_EQ(sent.exit_status, 0) << sent.errors;
  const std::string url = json::parse(request(server, "GET", "/api/runs/1").body)["url"];
  EXPECT_EQ(sent.console.substr(0, sent.console.find('\n') + 1),
            "VANT.results: stored at " + url + "\n");
  const RunOutcome again = submit(folder, {"--to", server.url(), "VANT.results", "forged.results"});
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_EQ(again.console, "VANT.results: already in the archive at " + server.url() + "/runs/1\n");
  // its warnings that this machine did not run the file depend on the machine it runs on:
  // vant-submit's own tests hold them
  std::string refusals = again.errors;
  for (size_t at; (at = refusals.find("VANT.results: warning: ")) != std::string::npos;) {
    refusals.erase(at, refusals.find('\n', at) + 1 - at);
  }
  EXPECT_EQ(refusals,
            "forged.results: refused by the archive (HTTP 422): line 10: quality 173688 at count "
            "173913 is not what the benchmark's kernel computes\n");
  const json run = json::parse(request(server, "GET", "/api/runs/1").body);
  EXPECT_EQ(run["copies"], 2);
  EXPECT_EQ(run["machine_facts"]["reported_by"], "vant-submit");  // this machine's, read from /
  EXPECT_EQ(request(server, "GET", "/api/runs/1/file").body,
            with_answers(archive_fixture("two_copies.results"), "", ", , , France", ""));

  // The token it printed, kept in a file, withdraws the run; sent again without the facts, the
  // file is a new run without them.
  const std::string marker = "withdraw token ";
  std::ofstream(folder + "/withdraw-token")
      << sent.console.substr(sent.console.find(marker) + marker.size(), 64) << "\n";
  const RunOutcome withdrawn = submit(folder, {"--withdraw", url, "withdraw-token"});
  EXPECT_EQ(withdrawn.exit_status, 0) << withdrawn.errors;
  EXPECT_EQ(withdrawn.console, url + ": withdrawn\n");
  EXPECT_EQ(request(server, "GET", "/api/runs/1").status, 404);
  EXPECT_EQ(submit(folder, {"--withdraw", url, "withdraw-token"}).errors,
            url + ": not withdrawn: refused by the archive (HTTP 404): no such run\n");
  EXPECT_EQ(
      submit(folder, {"--to", server.url(), "--no-machine-facts", "VANT.results"}).exit_status, 0);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs/2").body)["machine_facts"], nullptr);
}

namespace {
// The run's JSON as the API answers it.
json run_of(const ArchiveServer& server, int64_t id) {
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
  // in a function that returns one. For the same reason the parse is told not to throw: a body
  // that is no JSON gives a discarded value, and the test goes on to report.
  const Reply reply = request(server, "GET", "/api/runs/" + std::to_string(id));
  EXPECT_EQ(reply.status, 200) << reply.body;
  return json::parse(reply.body, nullptr, false);
}

// The kinds of a JSON run's marks.
std::vector<std::string> mark_kinds(const json& run) {
  // In the order of the JSON. The tests compare the whole list, so a mark too many fails them just
  // as a missing one does.
  std::vector<std::string> kinds;
  for (const json& mark : run["marks"]) kinds.push_back(mark["kind"]);
  return kinds;
}

// The administrator's clearing of a mark, named (when not empty) in X-Admin-Name, with the note
// (when not empty) as a form field.
int clear_mark(const ArchiveServer& server, const std::string& path, const std::string& token,
               const std::string& name, const std::string& note = "") {
  httplib::Client client("127.0.0.1", server.port());
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  if (!name.empty()) headers.emplace("X-Admin-Name", name);
  httplib::Params form;
  if (!note.empty()) form.emplace("note", note);
  const httplib::Result result = client.Post(path, headers, form);
  return result ? result->status : 0;
}
}  // namespace

/*
** Honest runs of one processor (one real file, its times a few percent apart as reruns differ)
** and the same run with its times halved: all stored, the forged one ranked first but marked
** unusual, the honest ones not. The real 64 MB run with its clock rate stated too low is
** faster than the kernel can go: stored, out of the ranking and its group's count, listed by the
** filter with the reason until the administrator clears the mark.
*/
TEST_P(ServerTest, RanksRunsInTheirGroupAndMarksWhatTheirFiguresBelie) {
  const std::string admin_file = scratch_folder() + "/admin-token";
  { std::ofstream(admin_file) << ADMIN_TOKEN << "\n"; }
  ArchiveServer server(target_, {"--admin-token-file", admin_file});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string one_copy = archive_fixture("one_copy.results");
  std::vector<int64_t> honest;
  for (double factor : {1.0, 0.98, 1.02, 0.99, 1.03, 1.01}) {
    const Reply reply = upload(server, with_times_scaled(one_copy, factor));
    ASSERT_EQ(reply.status, 201) << factor << ": " << reply.body;
    honest.push_back(json::parse(reply.body)["id"]);
  }
  const Reply forged_reply = upload(server, with_times_scaled(one_copy, 0.5));
  ASSERT_EQ(forged_reply.status, 201) << forged_reply.body;
  const int64_t forged = json::parse(forged_reply.body)["id"];
  for (int64_t id : honest) EXPECT_EQ(mark_kinds(run_of(server, id)), std::vector<std::string>{});

  const json run = run_of(server, forged);
  EXPECT_EQ(mark_kinds(run), std::vector<std::string>{"unusual"});
  EXPECT_EQ(run["marks"][0]["implausible"], false);
  EXPECT_EQ(run["checked"], json::parse(R"({"work":"recomputed","times":"as sent",
      "copies_and_ranks":"as sent","machine_texts":"as sent"})"));
  EXPECT_EQ(run["standing"]["rank_all"], 1);
  EXPECT_EQ(run["standing"]["rank_group"], 1);
  EXPECT_EQ(run["standing"]["of_group"], 7);
  EXPECT_EQ(run["standing"]["group_key"], "amd epyc");
  EXPECT_EQ(run["standing"]["group_nets"].size(), 7u);
  const json first = run_of(server, honest[0])["standing"];  // behind 0.5, 0.98 and 0.99
  EXPECT_EQ(first["rank_group"], 4);
  EXPECT_DOUBLE_EQ(first["percentile_group"].get<double>(), 100.0 * 4 / 7);

  const Reply fast_reply =
      upload(server, with_clock_rate(plot_fixture("machine.results"), "500 MHz"));
  ASSERT_EQ(fast_reply.status, 201) << fast_reply.body;
  const int64_t fast = json::parse(fast_reply.body)["id"];
  const json fast_run = run_of(server, fast);
  EXPECT_EQ(mark_kinds(fast_run), std::vector<std::string>{"too_fast"});
  EXPECT_EQ(fast_run["standing"]["rank_all"], nullptr);
  EXPECT_EQ(fast_run["standing"]["of_all"], 7);
  const json listed = json::parse(request(server, "GET", "/api/runs").body);
  EXPECT_EQ(listed["total"], 7);
  EXPECT_EQ(listed["runs"][0]["id"], forged);
  EXPECT_EQ(mark_kinds(listed["runs"][0]), std::vector<std::string>{"unusual"});
  const json shown = json::parse(request(server, "GET", "/api/runs?implausible=1").body);
  ASSERT_EQ(shown["total"], 1);
  EXPECT_EQ(shown["runs"][0]["id"], fast);
  EXPECT_NE(shown["runs"][0]["marks"][0]["reason"].get<std::string>().find(
                "0.5 GHz from the file's trailer"),
            std::string::npos);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs?group=amd%20epyc").body)["total"], 7);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs?group=amd").body)["total"], 0);

  const std::string clear = "/api/admin/runs/" + std::to_string(fast) + "/marks/";
  EXPECT_EQ(clear_mark(server, clear + "too_fast/clear", "", ""), 401);
  EXPECT_EQ(clear_mark(server, clear + "noisy/clear", ADMIN_TOKEN, ""), 404);
  EXPECT_EQ(clear_mark(server, clear + "slow/clear", ADMIN_TOKEN, ""), 404);
  EXPECT_EQ(clear_mark(server, clear + "too_fast/clear", ADMIN_TOKEN, "Grace\x01"), 400);
  const std::string note = "the clock rate was a typo: 3.5 GHz, the owner says \xE2\x80\x94 kept";
  for (const std::string& bad :
       {std::string("two\nlines"), std::string("\xFF"), std::string(501, 'n')}) {
    EXPECT_EQ(clear_mark(server, clear + "too_fast/clear", ADMIN_TOKEN, "Grace", bad), 400);
  }
  EXPECT_EQ(clear_mark(server, clear + "too_fast/clear", ADMIN_TOKEN, "Grace Hopper", note), 200);
  const json cleared = run_of(server, fast);
  EXPECT_EQ(cleared["marks"][0]["cleared"], true);
  EXPECT_EQ(cleared["marks"][0]["cleared_by"], "Grace Hopper");
  EXPECT_EQ(cleared["marks"][0]["cleared_note"], note);
  EXPECT_EQ(cleared["standing"]["rank_all"], 1);  // back in the ranking, its net the highest
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 8);
  const char* logged = "too_fast mark cleared by Grace Hopper";  // just after its answer
  EXPECT_NE(server.log_with(logged).find(logged), std::string::npos) << server.log();
}

/*
** The claims a sender moved to escape the bounds: times cut with no clock rate, with a clock no
** processor has in the trailer or in the facts, copies beyond the facts' logical processors and
** ranks beyond any host on one host. Each is stored, marked and out of the ranking; the honest
** run that claims no clock says it was not judged for speed at its own clock, and one with two
** claims shows both.
*/
TEST_P(ServerTest, HoldsEveryRunToBoundsNoClaimMoves) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string machine = plot_fixture("machine.results");
  const std::string cut = with_times_scaled(machine, 0.01);
  const std::string facts = "Vant-Machine-Facts";
  const std::string two = archive_fixture("two_copies.results");
  const std::string cluster = archive_fixture("cluster.results");
  const std::string many_threads =
      "#Topology: packages=1 numa=1 cores=4096 threads=4096 L1d=49152/1";
  const std::string all_threads =
      "#Topology: packages=1 numa=1 cores=2147483647 threads=2147483647 L1d=49152/1";
  const struct {
    std::string name;
    std::string file;
    httplib::Headers headers;
    std::vector<std::string> kinds;
  } runs[] = {
      {"honest, no clock", machine, {}, {}},
      {"honest, two claims",
       with_clock_rate(machine, "2096 MHz"),
       {{facts, R"({"max_clock_mhz":3500})"}},
       {}},
      {"cut, no clock", cut, {}, {"too_fast"}},
      {"cut, 999 GHz", with_clock_rate(cut, "999 GHz"), {}, {"too_fast", "clock_too_high"}},
      {"cut, facts 999999 MHz",
       with_line(cut, 95, "#Date Taken: another day"),
       {{facts, R"({"max_clock_mhz":999999})"}},
       {"too_fast", "clock_too_high"}},
      {"4096 copies on 2 processors",
       with_kernels_claimed(two, 4096,
                            {{1, "#Copies: 4096"},
                             {2, "#Placement: cores=4096 threads=4096 packages=1 numa=1"},
                             {3, many_threads}}),
       {{facts, R"({"logical_processors":2})"}},
       {"noisy", "beyond_machine"}},
      {"2147483647 ranks on one host",
       with_kernels_claimed(
           cluster, 2147483647,
           {{1, "#Ranks: 2147483647"}, {4, "#Host: 2147483647 vm"}, {5, all_threads}}),
       {},
       {"beyond_machine"}},
  };
  std::vector<int64_t> ids;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const Reply reply = send(server, "POST", "/api/runs", run.headers, run.file);
    ASSERT_EQ(reply.status, 201) << reply.body;
    ids.push_back(json::parse(reply.body)["id"]);
    const json stored = run_of(server, ids.back());
    EXPECT_EQ(mark_kinds(stored), run.kinds);
    EXPECT_EQ(stored["standing"]["rank_all"].is_null(), !run.kinds.empty());
  }
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs").body)["total"], 2);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs?implausible=1").body)["total"], 5);

  EXPECT_EQ(run_of(server, ids[0])["speed"],
            json::parse(R"({"judged":false,"clock_mhz":6200,"clock_from":"the fastest )"
                        R"(processor shipped","trailer_clock_mhz":null,"facts_clock_mhz":null})"));
  EXPECT_EQ(run_of(server, ids[1])["speed"],
            json::parse(R"({"judged":true,"clock_mhz":2096,"clock_from":"the file's trailer",)"
                        R"("trailer_clock_mhz":2096,"facts_clock_mhz":3500})"));
  const std::string unjudged = request(server, "GET", "/runs/" + std::to_string(ids[0])).body;
  EXPECT_NE(unjudged.find("<p class=\"speed\"><strong>Not judged for speed</strong> at its own "
                          "clock: neither the file nor vant-submit's facts give a clock rate. It "
                          "is held only to the kernel's floor at 6.2 GHz, the fastest clock any "
                          "processor ships at."),
            std::string::npos)
      << unjudged;
  const std::string judged = request(server, "GET", "/runs/" + std::to_string(ids[1])).body;
  EXPECT_NE(judged.find("<strong>Speed judged at 2.096 GHz</strong>, the lower claim, against the "
                        "kernel's floor. Claimed: 2.096 GHz in the file's trailer, 3.5 GHz in "
                        "vant-submit's facts."),
            std::string::npos)
      << judged;
}

/*
** The group is the sender's to name no more: six honest runs, then the same run at twice their
** speed whose processor text hides a zero-width space, which joins their group and is unusual
** there; a run whose machine facts name another processor than its file, marked contradicted
** and listed with the group it is judged in; and a real two-copy run, judged apart from them.
*/
TEST_P(ServerTest, PutsLookalikeAndContradictedProcessorsWhereTheyAreJudged) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string one_copy = archive_fixture("one_copy.results");
  for (double factor : {1.0, 0.98, 1.02, 0.99, 1.03, 1.01}) {
    ASSERT_EQ(upload(server, with_times_scaled(one_copy, factor)).status, 201) << factor;
  }
  const Reply hidden_reply =
      upload(server, with_line(with_times_scaled(one_copy, 0.5), 80, "#Processor: AMD EP\u200BYC"));
  ASSERT_EQ(hidden_reply.status, 201) << hidden_reply.body;
  const json hidden = run_of(server, json::parse(hidden_reply.body)["id"]);
  EXPECT_EQ(hidden["standing"]["group_key"], "amd epyc");
  EXPECT_EQ(hidden["standing"]["of_group"], 7);
  EXPECT_EQ(mark_kinds(hidden), std::vector<std::string>{"unusual"});

  const Reply zeta_reply =
      send(server, "POST", "/api/runs", {{"Vant-Machine-Facts", R"({"processor_model":"Zeta 1"})"}},
           with_line(one_copy, 76, "#Date Taken: zeta"));
  ASSERT_EQ(zeta_reply.status, 201) << zeta_reply.body;
  const json zeta = run_of(server, json::parse(zeta_reply.body)["id"]);
  EXPECT_EQ(zeta["standing"]["group_key"], "zeta 1");
  ASSERT_EQ(mark_kinds(zeta), std::vector<std::string>{"processor_contradicted"});
  EXPECT_EQ(zeta["marks"][0]["implausible"], false);
  EXPECT_EQ(zeta["marks"][0]["reason"],
            "the file names the processor \"AMD EPYC\", the machine vant-submit read names \"Zeta "
            "1\": the run is judged among the runs of the machine's");
  const std::string leaderboard = request(server, "GET", "/").body;
  EXPECT_NE(leaderboard.find("<td class=\"processor\"><span class=\"cut\" title=\"AMD EPYC\">AMD "
                             "EPYC</span><br><span class=\"group\">judged among zeta 1 "
                             "runs</span></td>"),
            std::string::npos)
      << leaderboard;
  EXPECT_EQ(leaderboard.find("judged among amd epyc"), std::string::npos);

  // A real run of two copies of that processor is judged among runs of several copies only.
  const Reply two_reply =
      upload(server, with_line(archive_fixture("two_copies.results"), 78, "#Processor: AMD EPYC"));
  ASSERT_EQ(two_reply.status, 201) << two_reply.body;
  const int64_t two_id = json::parse(two_reply.body)["id"];
  const json two = run_of(server, two_id);
  EXPECT_EQ(two["standing"]["group_key"], "amd epyc @copies");
  EXPECT_EQ(two["standing"]["of_group"], 1);
  EXPECT_EQ(mark_kinds(two), std::vector<std::string>{"noisy"});  // of its own curve, as before
  EXPECT_NE(request(server, "GET", "/runs/" + std::to_string(two_id))
                .body.find("<strong>The only</strong> AMD EPYC run of several copies here"),
            std::string::npos);
  EXPECT_EQ(json::parse(request(server, "GET", "/api/runs?group=amd%20epyc").body)["total"], 7);
}

// Runs each test above once on SQLite and once on PostgreSQL, with backend_name giving the suffix
// that tells them apart in the results. Another backend would be added to the values here.
INSTANTIATE_TEST_SUITE_P(Backends, ServerTest, testing::Values(SQLITE, POSTGRES), backend_name);
