// The pages of the real vant-archive serve, on SQLite and on PostgreSQL, over HTTP: every answer
// under the policy with its type, every bad request answered with its reason, the person's
// answers and hidden runs never shown, the machine's runs and the orders of the leaderboard.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "archive_test_support.h"
#include "backend_test.h"
#include "results_edits.h"

namespace {
// The Basic credentials spelled out in the two administrator tests are encodings of this same
// token, as the notes beside them say, so a new value here means encoding those strings again. The
// tests that need no administrator start their server without it.
constexpr const char* ADMIN_TOKEN = "admin-secret-pages-0123";
// Compared with the header as one whole string, so the order of the directives and the blanks
// between them count too.
constexpr const char* POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

// A copy of the reply that outlives the client it came through. A request that got no reply keeps
// status 0, which matches no status a test expects, so it fails there like a wrong answer.
struct Answer {
  int status = 0;  // 0 when no answer came
  std::string body;
  httplib::Headers headers;
  // A missing header and an empty one both read as "", which lets a test check that a header is
  // absent. For a header sent more than once only one value comes back.
  std::string header(const char* name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

// One request over a client of its own, so no connection or header carries over from one call to
// the next. The token goes out in the Bearer form the API takes; the administrator's pages want
// Basic credentials, so their tests bring their own helpers.
Answer send(const ArchiveServer& server, const std::string& method, const std::string& path,
            const std::string& body = "", const std::string& token = "") {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(60);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // Only "POST" posts: every other method is sent as a GET, and the body is then dropped. That
  // lets the table of answers hand the same body to each of its rows.
  const httplib::Result result = method == "POST"
                                     ? client.Post(path, headers, body, "application/octet-stream")
                                     : client.Get(path, headers);
  // A httplib result is false when no reply arrived, and reading its fields then would be invalid,
  // hence the empty Answer.
  if (!result) return {};
  return {result->status, result->body, result->headers};
}

// Stores a file through the API and gives the id the reply names. A refusal is reported with the
// reply's body and gives 0, an id no run has, so what follows in the test fails as well. It uses
// EXPECT since ASSERT cannot be used in a function that returns a value.
int64_t upload(const ArchiveServer& server, const std::string& file) {
  const Answer answer = send(server, "POST", "/api/runs", file);
  EXPECT_EQ(answer.status, 201) << answer.body;
  return answer.status == 201 ? nlohmann::json::parse(answer.body)["id"].get<int64_t>() : 0;
}

// The reason a page of a refusal gives.
std::string reason_of(const std::string& page) {
  // The text is taken raw from the HTML, entities and all, so callers expect &quot; or &#39; where
  // the reader sees a quotation mark. If the closing tag were missing, the length would run past
  // the end and substr would give the rest of the page.
  const std::string opening = "<p class=\"reason\">";
  const size_t start = page.find(opening);
  if (start == std::string::npos) return "(no reason in the page)";
  const size_t end = page.find("</p>", start);
  return page.substr(start + opening.size(), end - start - opening.size());
}

// The ids of the runs a page's table lists, in its order.
std::vector<int64_t> listed_runs(const std::string& page) {
  std::vector<int64_t> ids;
  // The id follows the mark directly and stoll stops at the closing quotation mark: <tr
  // data-run="12"> gives 12. A page without a table gives an empty list, which is how tests check
  // that a refusal lists nothing.
  const std::string mark = "<tr data-run=\"";
  for (size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
    ids.push_back(std::stoll(page.substr(at + mark.size())));
  }
  return ids;
}

// Each TEST_P below runs once for each backend named at the end of the file. Paths such as /runs/1
// and /compare?run=1&run=2 are written out, so the tests rest on target_ holding no runs at first
// and on ids counting up from 1 in the order of the uploads.
class PagesServerTest : public BackendTest {};
}  // namespace

// Pages, the API, static files and refusals alike: each under the one policy, with its type.
TEST_P(PagesServerTest, SendsThePolicyAndTheTypeOfEveryAnswer) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const int64_t id = upload(server, plot_fixture("machine.results"));
  // The comparisons below need a second stored run to answer 200.
  upload(server, archive_fixture("two_copies.results"));
  const std::string html = "text/html; charset=utf-8";
  const std::string json = "application/json; charset=utf-8";
  // The address decides the form of a refusal: under /api/ it is JSON, elsewhere a page. So
  // /runs.csv, which is outside /api/, answers CSV when it succeeds but HTML when copies=0 is
  // refused.
  const struct {
    std::string method, path;
    int status;
    std::string type;
  } answers[] = {
      {"GET", "/", 200, html},
      {"GET", "/?order=peak&copies=&ranks=&processor=&os=", 200, html},
      {"GET", "/runs/" + std::to_string(id), 200, html},
      {"GET", "/compare?run=1&run=2", 200, html},
      {"GET", "/compare?run=1&run=2&scale=normalised", 200, html},
      {"GET", "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC", 200, html},
      {"GET", "/about", 200, html},
      {"GET", "/static/archive.css", 200, "text/css; charset=utf-8"},
      {"GET", "/static/archive.js", 200, "text/javascript; charset=utf-8"},
      {"GET", "/favicon.ico", 200, "image/svg+xml; charset=utf-8"},
      {"GET", "/api/runs", 200, json},
      {"GET", "/api/runs/1", 200, json},
      {"GET", "/api/runs/1/file", 200, "application/octet-stream"},
      {"GET", "/api/runs/1/points.csv", 200, "text/csv; charset=utf-8"},
      {"GET", "/runs.csv?view=best", 200, "text/csv; charset=utf-8"},
      {"GET", "/runs.csv?copies=0", 400, html},
      {"GET", "/runs/77", 404, html},
      {"GET", "/no/such/page", 404, html},
      {"GET", "/?copies=many", 400, html},
      {"GET", "/api/no/such/thing", 404, json},
      {"GET", "/api/runs?copies=many", 400, json},
      {"POST", "/api/runs", 422, json},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.method + " " + a.path);
    // The body matters for the POST row alone, where it is no results file and so earns the 422.
    const Answer answer = send(server, a.method, a.path, "not a results file");
    EXPECT_EQ(answer.status, a.status);
    EXPECT_EQ(answer.header("Content-Type"), a.type);
    EXPECT_EQ(answer.header("Content-Security-Policy"), POLICY);
    EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
  }
  // The address the upload's reply names is the run's page.
  const Answer posted = send(server, "POST", "/api/runs", archive_fixture("one_copy.results"));
  const std::string url = nlohmann::json::parse(posted.body)["url"];
  // The reply gives a full address. Cutting the server's own address off its front leaves the path
  // to ask for, so an address that began otherwise would lead to a wrong path and fail the next
  // check.
  const Answer page = send(server, "GET", url.substr(server.url().size()));
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<h1>Test box</h1>"), std::string::npos);
}

// A clear answer to every bad request: its status and its reason, never a failure of the server.
TEST_P(PagesServerTest, AnswersEveryBadRequestWithItsReason) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  // The only run stored, with id 1. That makes /runs/2 and run=5 well-formed ids that are merely
  // absent, and /compare?run=1 short of one run.
  upload(server, plot_fixture("machine.results"));
  const struct {
    // Some rows fix which check comes first. With run=1&run=1 the repeated run counts once, giving
    // "1 chosen"; add scale=steep and the scale is reported instead, so it is judged before the
    // number of runs. The id of twenty nines is beyond 64 bits and reads as "no such run", while
    // abc is not an address of a run at all. %C3 and %FF are not whole UTF-8 characters, and %00
    // is a zero byte.
    std::string path;
    int status;
    // Matched exactly, as it stands in the HTML. The rows with a parameter named <b> or a value
    // <red> show that a name from the address is escaped before the page repeats it, and that a
    // refused colour's value is not repeated in the reason.
    std::string reason;
  } cases[] = {
      {"/runs/2", 404, "no run 2 here"},
      {"/runs/0", 404, "no such run"},
      {"/runs/99999999999999999999", 404, "no such run"},
      {"/runs/abc", 404, "no such address"},
      {"/?copies=0", 400, "bad value for copies"},
      {"/?ranks=-1", 400, "bad value for ranks"},
      {"/?order=best", 400, "bad value for order"},
      {"/?limit=501", 400, "bad value for limit"},
      {"/?colour=%3Cred%3E", 400, "unknown parameter &quot;colour&quot;"},
      {"/?%3Cb%3E=1", 400, "unknown parameter &quot;&lt;b&gt;&quot;"},
      {"/?processor=" + std::string(201, 'x'), 400, "bad value for processor"},
      {"/?os=%C3", 400, "bad value for os"},
      {"/?processor=%00", 400, "bad value for processor"},
      {"/compare", 400, "choose two to eight runs to compare (0 chosen)"},
      {"/compare?run=1&run=1", 400, "choose two to eight runs to compare (1 chosen)"},
      {"/compare?run=1&run=2&run=3&run=4&run=5&run=6&run=7&run=8&run=9", 400,
       "choose two to eight runs to compare (9 chosen)"},
      {"/compare?run=1&run=x", 400, "bad value for run"},
      {"/compare?run=1&other=2", 400, "unknown parameter &quot;other&quot;"},
      {"/compare?run=1&run=5", 404, "no run 5 here"},
      {"/compare?run=1&run=1&scale=steep", 400,
       "bad value for scale: linear, log, normalised or auto"},
      {"/compare?run=1&scale=log&scale=linear", 400,
       "bad value for scale: linear, log, normalised or auto"},
      {"/compare?run=1&run=1&scale=", 400, "bad value for scale: linear, log, normalised or auto"},
      {"/machine?model=Cloud%20VM%2C%202%20vCPU", 400, "a machine needs model and processor"},
      {"/machine?model=a&model=b&processor=c", 400, "bad value for model"},
      {"/machine?model=%FF&processor=c", 400, "bad value for model"},
      {"/machine?model=a&processor=b%00c", 400, "bad value for processor"},
      {"/machine?model=Other&processor=AMD%20EPYC", 404, "no runs of this machine here"},
      {"/static/other.css", 404, "no such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Answer answer = send(server, "GET", c.path);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(reason_of(answer.body), c.reason);
  }
  EXPECT_EQ(send(server, "GET", "/").status, 200);  // still serving
}

// Pages show neither the person's answers nor a hidden run; the leaderboard's orders and
// filters narrow and rank what is public.
TEST_P(PagesServerTest, ShowsOnlyWhatIsPublicInOrder) {
  ArchiveServer server(target_, {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  // This run carries a name, a postal address and an e-mail address, whose parts are searched for
  // below. Its upload must come first, since the written-out paths call it run 1.
  const int64_t machine =
      upload(server, with_answers(plot_fixture("machine.results"), "Grace Hopper",
                                  "Arlington Street, Quantico, Virginia, United States",
                                  "grace@navy.example"));
  const int64_t one = upload(server, archive_fixture("one_copy.results"));
  const int64_t two = upload(server, archive_fixture("two_copies.results"));
  const int64_t cluster = upload(server, archive_fixture("cluster.results"));
  const std::string run = "/runs/" + std::to_string(machine);
  const std::string pages[] = {"/", "/?order=date", run, "/compare?run=1&run=2&run=3",
                               "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC"};
  for (const std::string& path : pages) {
    const Answer answer = send(server, "GET", path);
    EXPECT_EQ(answer.status, 200) << path;
    // Single words rather than the whole answers, so that a page showing just a part of one is
    // caught too. The search is case-sensitive.
    for (const char* secret : {"Grace", "Hopper", "Arlington", "Quantico", "Virginia", "navy"}) {
      EXPECT_EQ(answer.body.find(secret), std::string::npos) << secret << " in " << path;
    }
  }
  // The country is the one part of the address that does appear, which is why "United States" is
  // not among the words above.
  EXPECT_NE(send(server, "GET", run).body.find("<dt>Country</dt><dd>United States</dd>"),
            std::string::npos);

  // One kind at a time, one-copy runs unless asked; every kind ranked by net figure, by peak,
  // by date; narrowed by copies, ranks and processor text.
  const auto listed = [&](const std::string& query) {
    return listed_runs(send(server, "GET", "/" + query).body);
  };
  // With no query the kind is one-copy runs, ranked by net figure: machine's 1405413227 comes
  // before one's 1310961.
  EXPECT_EQ(listed(""), (std::vector<int64_t>{machine, one}));
  EXPECT_EQ(listed("?kind=copies"), (std::vector<int64_t>{two}));
  EXPECT_EQ(listed("?kind=cluster&order=peak"), (std::vector<int64_t>{cluster}));
  // The filters add to the kind instead of replacing it. No one-copy run has two copies, so this
  // list is empty, while the same filter with kind=all further down finds the run.
  EXPECT_EQ(listed("?copies=2"), (std::vector<int64_t>{}));
  EXPECT_EQ(listed("?kind=all"), (std::vector<int64_t>{machine, cluster, one, two}));
  // Only the last two change places against the net ranking: two has the higher peak and one the
  // higher net figure.
  EXPECT_EQ(listed("?kind=all&order=peak"), (std::vector<int64_t>{machine, cluster, two, one}));
  EXPECT_EQ(listed("?order=date&direction=asc&kind=all"),
            (std::vector<int64_t>{machine, one, two, cluster}));
  EXPECT_EQ(listed("?copies=2&kind=all"), (std::vector<int64_t>{two}));
  // An empty copies= is taken as no filter, as a form sends a field left blank.
  EXPECT_EQ(listed("?ranks=2&copies=&kind=all"), (std::vector<int64_t>{cluster}));
  // Lower-case epyc finds "AMD EPYC", so the match is on part of the text and ignores case.
  EXPECT_EQ(listed("?processor=epyc&kind=all"), (std::vector<int64_t>{machine, one, two}));
  // In net order the list is machine, cluster, one, two. Skipping two and taking two leaves one
  // and two.
  EXPECT_EQ(listed("?limit=2&offset=2&kind=all"), (std::vector<int64_t>{one, two}));

  // An ASSERT, since the checks that follow mean nothing unless the run is really hidden.
  ASSERT_EQ(
      send(server, "POST", "/api/admin/runs/" + std::to_string(machine) + "/hide", "", ADMIN_TOKEN)
          .status,
      200);
  EXPECT_EQ(listed("?kind=all"), (std::vector<int64_t>{cluster, one, two}));
  EXPECT_EQ(send(server, "GET", run).status, 404);
  EXPECT_EQ(send(server, "GET", run, "", ADMIN_TOKEN).status, 404);  // pages are public only
  // One hidden run among those asked for refuses the whole comparison; it is not drawn from the
  // others.
  EXPECT_EQ(send(server, "GET", "/compare?run=1&run=2").status, 404);
  // The hidden run was the only one of this machine, so its page is gone as if the machine had
  // never been seen.
  EXPECT_EQ(
      send(server, "GET", "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC").status,
      404);
}

// The page that says what the archive checks and what it takes as sent, linked from every page
// (refusals too) in the bar and the footer.
TEST_P(PagesServerTest, ExplainsWhatItChecksFromEveryPage) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const int64_t id = upload(server, plot_fixture("machine.results"));
  upload(server, archive_fixture("two_copies.results"));
  const Answer about = send(server, "GET", "/about");
  ASSERT_EQ(about.status, 200);
  for (const char* part : {"<h1>What the figures mean</h1>", "id=\"checked\"", "id=\"as-sent\"",
                           "<strong>The times are the sender's word</strong>"}) {
    EXPECT_NE(about.body.find(part), std::string::npos) << part;
  }
  // Each entry is made a std::string because a braced list in a range-for needs one type
  // throughout. The last one, a run that does not exist, stands for the refusals.
  for (const std::string& path :
       {std::string("/"), "/runs/" + std::to_string(id), std::string("/compare?run=1&run=2"),
        std::string("/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC"),
        std::string("/about"), std::string("/runs/77")}) {
    const std::string page = send(server, "GET", path).body;
    EXPECT_NE(page.find("<a href=\"/about\">About</a>"), std::string::npos) << path;
    // The closing footer tag is part of the text sought, so this link has to stay the last thing
    // in the footer.
    EXPECT_NE(page.find("<a href=\"/about#checked\">What the archive checks</a></footer>"),
              std::string::npos)
        << path;
    // No page may use this word, not even About. It is looked for in the whole HTML, so a fixture
    // or a class name containing it would fail here too.
    EXPECT_EQ(page.find("verified"), std::string::npos) << path;
  }
}

// A refused filter shows the form again, status 400: the reason beside its field with the values
// it takes, the visitor's other entries kept.
TEST_P(PagesServerTest, KeepsTheVisitorsEntriesBesideARefusedOne) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  upload(server, plot_fixture("machine.results"));
  const Answer bad = send(server, "GET", "/?copies=abc&processor=EPYC&order=peak&model=");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(reason_of(bad.body), "bad value for copies");
  // The literal is broken after \x9C on purpose: a hex escape takes every hex digit that follows,
  // and a, b and c are hex digits, so joined up it would no longer be the quotation mark followed
  // by abc.
  for (const char* part :
       {"<input type=\"search\" name=\"processor\" value=\"EPYC\"",
        "<option value=\"peak\" selected>",
        "aria-describedby=\"copies-error\"> <span class=\"field-error\" "
        "id=\"copies-error\">\xE2\x80\x9C"
        "abc\xE2\x80\x9D is not allowed: a whole number from 1 to 1073741824</span>"}) {
    EXPECT_NE(bad.body.find(part), std::string::npos) << part;
  }
  // No list is shown beside the refused form, so nobody takes an unfiltered list for the filtered
  // one.
  EXPECT_EQ(bad.body.find("<table"), std::string::npos);
  // A repeated field is refused even though both values are allowed ones, and the message then
  // says so instead of quoting a value.
  const Answer twice = send(server, "GET", "/?ranks=1&ranks=2");
  EXPECT_EQ(twice.status, 400);
  EXPECT_NE(twice.body.find("id=\"ranks-error\">given more than once: a whole number from 1 to "
                            "1073741824</span>"),
            std::string::npos);
}

// The list as CSV: the leaderboard's runs in its order, each text one field, a text that a
// spreadsheet would run kept as text.
TEST_P(PagesServerTest, WritesTheListAsCsv) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  // This model tests two rules in one cell: the leading = needs the apostrophe, and the comma and
  // quotation marks need quoting with the marks doubled. The number 97 ties the edit to the
  // fixture's layout, so lines added above that point in the fixture would break it.
  const int64_t formula = upload(server, with_line(plot_fixture("machine.results"), 97,
                                                   "#Model name/number: =SUM(1), \"box\""));
  const int64_t one = upload(server, archive_fixture("one_copy.results"));
  upload(server, archive_fixture("cluster.results"));
  // Both box models match q=box, the altered one and "Test box". The cluster run was stored to
  // show that the CSV leaves out what the query does.
  const Answer csv = send(server, "GET", "/runs.csv?q=box&order=date&direction=asc");
  ASSERT_EQ(csv.status, 200) << csv.body;
  EXPECT_EQ(csv.header("Content-Disposition"), "attachment; filename=\"vant-runs.csv\"");
  // The address and the time of receipt differ from run to run, so they are read from the API's
  // answer to the same query. Row i of the CSV is compared with entry i there, which also holds
  // both to the same order.
  const nlohmann::json listed =
      nlohmann::json::parse(send(server, "GET", "/api/runs?q=box&order=date&direction=asc").body);
  const auto url_and_time = [&](int i) {
    return listed["runs"][i]["url"].get<std::string>() + "," +
           listed["runs"][i]["received"].get<std::string>();
  };
  // The whole body is compared: header row, places counted from 1, and CRLF after every row, the
  // last included. Only the altered model is quoted; "Test box" and the other texts stay bare.
  EXPECT_EQ(
      csv.body,
      "place,id,url,received,net_zelts,net_source,peak_zelts,copies,ranks,kernels,hosts,"
      "date_taken,model,processor,operating_system\r\n"
      "1," +
          std::to_string(formula) + "," + url_and_time(0) +
          ",1405413227.144274,trailer,133957044,1,1,1,0,2026-12-13,\"'=SUM(1), \"\"box\"\"\","
          "AMD EPYC,Linux 6.18\r\n"
          "2," +
          std::to_string(one) + "," + url_and_time(1) +
          ",1310961.568381,trailer,148590,1,1,1,0,2026-12-14,Test box,AMD EPYC,Linux 6.1\r\n");
}

// A stored run whose public file no longer parses is an error in every answer about it, with a
// line in the log: never a run shown empty.
TEST_P(PagesServerTest, AnswersAStoredRunThatNoLongerParsesWithAnError) {
  ArchiveServer server(target_);
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string id = std::to_string(upload(server, plot_fixture("machine.results")));
  std::string error;
  // Changed in the database while the server runs, which no request could do. The statement has no
  // WHERE clause, so it alters every stored file; here that is the one just uploaded.
  ASSERT_TRUE(run_sql(target_, "UPDATE run_files SET public_file = 'no results file'", &error))
      << error;
  const Answer page = send(server, "GET", "/runs/" + id);
  EXPECT_EQ(page.status, 500);
  EXPECT_EQ(reason_of(page.body), "the stored run cannot be read");
  for (const std::string& path : {"/api/runs/" + id, "/api/runs/" + id + "/points.csv"}) {
    const Answer answer = send(server, "GET", path);
    EXPECT_EQ(answer.status, 500) << path;
    EXPECT_EQ(answer.body, "{\"error\":\"the stored run cannot be read\"}") << path;
  }
  // The text ends before the parser's own reason, so that wording can change without breaking the
  // test. The part checked names the run and the place in its file.
  const std::string failure = "stored run " + id + " does not parse: line 1: ";
  EXPECT_NE(server.log_with(failure).find(failure), std::string::npos) << server.log();
}

// The administrator's page of hidden runs: with Basic credentials whose password is the token
// (any user name) it lists the hidden runs alone, paged and ordered as the leaderboard; without
// them, 401 with the challenge and nothing about the runs; never cached, never indexed, never
// linked; under the public path; on an archive without an administrator, an unknown address.
TEST_P(PagesServerTest, ShowsTheHiddenRunsToTheAdministratorAlone) {
  const std::string admin = "Basic YW55b25lOmFkbWluLXNlY3JldC1wYWdlcy0wMTIz";  // anyone:TOKEN
  // Takes the complete Authorization value, since send can only make the Bearer form. An empty
  // value sends no such header at all.
  const auto get = [](const ArchiveServer& server, const std::string& path,
                      const std::string& authorization) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60);
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    const httplib::Result result = client.Get(path, headers);
    return result ? Answer{result->status, result->body, result->headers} : Answer{};
  };
  // Declared outside the blocks because the second server opens the same target and must still
  // find the run left hidden by the first. Each block ends one server's life before the next
  // starts.
  std::vector<int64_t> hidden;
  {
    ArchiveServer server(target_, {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
    ASSERT_TRUE(server.listening()) << server.log();
    upload(server, plot_fixture("machine.results"));
    EXPECT_NE(get(server, "/admin/hidden", admin).body.find("<p class=\"empty\">No run is hidden."),
              std::string::npos);
    for (const char* name : {"one_copy.results", "two_copies.results"}) {
      hidden.push_back(upload(server, archive_fixture(name)));
      ASSERT_EQ(send(server, "POST", "/api/admin/runs/" + std::to_string(hidden.back()) + "/hide",
                     "", ADMIN_TOKEN)
                    .status,
                200);
    }
    for (const std::string& refused :
         {std::string(), std::string("Basic YWRtaW46d3Jvbmc="),   // admin:wrong
          "Bearer " + std::string(ADMIN_TOKEN),                   // the API's header, not a page's
          std::string("Basic YWRtaW4tc2VjcmV0LXBhZ2VzLTAxMjM="),  // the token without a colon
          std::string("Basic YWRtaW46YWRtaW4tc2VjcmV0LXBhZ2VzLTAxMjN4")}) {  // admin:TOKENx
      // The second address holds a bad filter, which earns the administrator a 400 below. Here it
      // must give 401 as well: credentials are judged before the query, so a stranger learns
      // nothing from the difference.
      for (const char* path : {"/admin/hidden", "/admin/hidden?copies=abc"}) {
        SCOPED_TRACE(refused + " " + path);
        const Answer answer = get(server, path, refused);
        EXPECT_EQ(answer.status, 401);
        EXPECT_EQ(answer.header("WWW-Authenticate"),
                  "Basic realm=\"vant-archive administrator\", charset=\"UTF-8\"");
        EXPECT_EQ(answer.header("Cache-Control"), "no-store");
        EXPECT_EQ(reason_of(answer.body),
                  "this page is the administrator&#39;s: sign in with any user name and the "
                  "administrator&#39;s token as the password");
        EXPECT_EQ(listed_runs(answer.body), std::vector<int64_t>{});
      }
    }
    const Answer page = get(server, "/admin/hidden?order=date&direction=asc", admin);
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page.header("Cache-Control"), "no-store");
    EXPECT_EQ(page.header("X-Robots-Tag"), "noindex");
    // The ids were gathered in upload order, which is what ascending date gives. The public
    // machine run is stored too and must be missing from this list.
    EXPECT_EQ(listed_runs(page.body), hidden);
    EXPECT_EQ(page.body.find("href=\"/runs/"), std::string::npos);  // no page to link to
    EXPECT_EQ(page.body.find("name=\"run\""), std::string::npos);   // nothing to compare
    EXPECT_EQ(page.body.find(ADMIN_TOKEN), std::string::npos);
    // ID stays a literal word for the administrator to fill in, and the token is read from a file
    // of headers, so the command shows no token either.
    EXPECT_NE(page.body.find("<code class=\"command\">curl -X POST -H @admin-headers " +
                             server.url() + "/api/admin/runs/ID/show</code>"),
              std::string::npos);
    const Answer first = get(server, "/admin/hidden?order=date&direction=asc&limit=1", admin);
    EXPECT_EQ(listed_runs(first.body), std::vector<int64_t>{hidden[0]});
    // The next link keeps the order, direction and limit and adds offset=1, with each & escaped
    // for HTML. The literal is split after \x93 because the 1 that follows would otherwise be read
    // as part of the hex escape.
    EXPECT_NE(first.body.find("<span>Runs 1\xE2\x80\x93"
                              "1 of 2</span> <a rel=\"next\" "
                              "href=\"/admin/hidden?order=date&amp;direction=asc&amp;limit=1&amp;"
                              "offset=1\">"),
              std::string::npos)
        << first.body;
    EXPECT_EQ(get(server, "/admin/hidden?copies=abc", admin).status, 400);
    EXPECT_EQ(send(server, "GET", "/").body.find("/admin"), std::string::npos);
    // Showing the first run again leaves hidden[1] as the only hidden one, which the next server
    // relies on.
    ASSERT_EQ(send(server, "POST", "/api/admin/runs/" + std::to_string(hidden[0]) + "/show", "",
                   ADMIN_TOKEN)
                  .status,
              200);
    EXPECT_EQ(listed_runs(get(server, "/admin/hidden", admin).body),
              std::vector<int64_t>{hidden[1]});
  }
  {  // behind a proxy's path: every address under it, the commands at the public address
    // The public address is given with a slash at its end, and the command expected below has a
    // single slash before api, so the two are joined without doubling it.
    ArchiveServer server(target_, {"--public-url", "https://example.org/archive/"},
                         {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
    ASSERT_TRUE(server.listening()) << server.log();
    const std::string page = get(server, "/admin/hidden", admin).body;
    EXPECT_EQ(listed_runs(page), std::vector<int64_t>{hidden[1]});
    size_t addresses = 0;
    for (const char* attribute : {"href=\"", "src=\""}) {
      for (size_t at = page.find(attribute); at != std::string::npos;
           at = page.find(attribute, at + 1), ++addresses) {
        // Nine is the length of "/archive/", compared with what directly follows the attribute's
        // opening quotation mark. A link such as /about, without the prefix, would leave the
        // proxy's path and fail here.
        EXPECT_EQ(page.compare(at + std::strlen(attribute), 9, "/archive/"), 0)
            << page.substr(at, 60);
      }
    }
    // Without a least number, a page with no addresses would pass the loop above untested.
    EXPECT_GT(addresses, 6u);
    EXPECT_NE(page.find("@admin-headers https://example.org/archive/api/admin/runs/ID/show"),
              std::string::npos);
  }
  ArchiveServer server(target_);  // no administrator's token
  ASSERT_TRUE(server.listening()) << server.log();
  const Answer none = get(server, "/admin/hidden", admin);
  EXPECT_EQ(none.status, 404);
  // The body equals that of any unknown address and no challenge is sent, so the answer does not
  // give away that such a page exists.
  EXPECT_EQ(none.body, send(server, "GET", "/no/such/page").body);
  EXPECT_EQ(none.header("WWW-Authenticate"), "");
}

/*
** The administrator's page of a run, hidden or not, with its buttons: each change posted from
** the archive's own page (Sec-Fetch-Site, else Origin) and signed in, or refused; then 303 back.
** A delete needs its box ticked; a mark is cleared with the administrator's name and note, both
** shown on the run's page; the marked runs wait on their list until then.
*/
TEST_P(PagesServerTest, ChangesRunsByTheAdministratorsButtonsPostedFromItsOwnPages) {
  const std::string admin = "Basic YW55b25lOmFkbWluLXNlY3JldC1wYWdlcy0wMTIz";  // anyone:TOKEN
  ArchiveServer server(target_, {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  // Sends just the headers it is given, so each case decides what a browser would have sent.
  // httplib does not follow redirects unless told to, which is why the 303 and its Location can be
  // checked.
  const auto ask = [&server](const char* method, const std::string& path,
                             const httplib::Headers& headers, const std::string& form = "") {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60);
    const httplib::Result result =
        std::string(method) == "POST"
            ? client.Post(path, headers, form, "application/x-www-form-urlencoded")
            : client.Get(path, headers);
    return result ? Answer{result->status, result->body, result->headers} : Answer{};
  };
  const httplib::Headers here = {{"Authorization", admin}, {"Sec-Fetch-Site", "same-origin"}};
  const int64_t run = upload(server, archive_fixture("one_copy.results"));
  // The lowered clock rate makes this run's figures implausible, which earns it the too_fast mark
  // cleared later. The other run stays unmarked.
  const int64_t fast = upload(server, with_clock_rate(plot_fixture("machine.results"), "500 MHz"));
  const std::string page = "/admin/runs/" + std::to_string(run);

  EXPECT_EQ(ask("GET", page, {}).status, 401);
  const Answer shown = ask("GET", page, {{"Authorization", admin}});
  ASSERT_EQ(shown.status, 200) << shown.body;
  EXPECT_EQ(shown.header("Cache-Control"), "no-store");
  EXPECT_NE(shown.body.find("<form class=\"admin-action\" method=\"post\" action=\"" + page +
                            "/hide\"><button type=\"submit\">Hide run " + std::to_string(run) +
                            " from the public</button></form>"),
            std::string::npos)
      << shown.body;
  // Refused: not signed in, posted from another site, or with neither header a browser sends.
  const struct {
    httplib::Headers headers;
    int status;
  } refusals[] = {
      {{{"Sec-Fetch-Site", "same-origin"}}, 401},
      {{{"Authorization", admin}, {"Sec-Fetch-Site", "cross-site"}}, 403},
      {{{"Authorization", admin}, {"Origin", "https://evil.example"}}, 403},
      {{{"Authorization", admin}}, 403},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(ask("POST", page + "/hide", refusal.headers).status, refusal.status);
  }
  EXPECT_EQ(send(server, "GET", "/runs/" + std::to_string(run)).status, 200);  // still public
  // Here Origin alone is enough, without Sec-Fetch-Site, as long as it equals the server's own
  // address.
  const Answer hidden =
      ask("POST", page + "/hide", {{"Authorization", admin}, {"Origin", server.url()}});
  EXPECT_EQ(hidden.status, 303);
  EXPECT_EQ(hidden.header("Location"), page);
  EXPECT_EQ(send(server, "GET", "/runs/" + std::to_string(run)).status, 404);
  const Answer own = ask("GET", page, {{"Authorization", admin}});  // the administrator's still
  EXPECT_NE(own.body.find("This run is hidden"), std::string::npos);
  EXPECT_NE(own.body.find("Show run " + std::to_string(run) + " to the public"), std::string::npos);

  // The implausible run waits on the marked list until its mark is cleared with a note.
  const std::string marked_list = ask("GET", "/admin/marked", {{"Authorization", admin}}).body;
  EXPECT_EQ(listed_runs(marked_list), std::vector<int64_t>{fast});
  const std::string fast_page = "/admin/runs/" + std::to_string(fast);
  // The note is form-encoded: + stands for a blank and %3A, %3C and %3E for a colon and angle
  // brackets, so the server reads "asked the sender: 3.5 GHz <real>". The public page must then
  // show the brackets escaped.
  EXPECT_EQ(ask("POST", fast_page + "/marks/too_fast/clear", here,
                "name=Grace&note=asked+the+sender%3A+3.5+GHz+%3Creal%3E")
                .status,
            303);
  EXPECT_EQ(listed_runs(ask("GET", "/admin/marked", {{"Authorization", admin}}).body),
            std::vector<int64_t>{});
  EXPECT_NE(send(server, "GET", "/runs/" + std::to_string(fast)).body.find("Cleared by Grace on "),
            std::string::npos);
  EXPECT_NE(send(server, "GET", "/runs/" + std::to_string(fast))
                .body.find(": &ldquo;asked the sender: 3.5 GHz &lt;real&gt;&rdquo;</em>"),
            std::string::npos);

  EXPECT_EQ(ask("POST", page + "/delete", here).status, 400);  // the box not ticked
  // The refused delete must have left the run in place.
  EXPECT_EQ(ask("GET", page, {{"Authorization", admin}}).status, 200);
  const Answer deleted = ask("POST", page + "/delete", here, "confirm=yes");
  EXPECT_EQ(deleted.status, 303);
  // The run's own page no longer exists after a delete, so the redirect goes to the hidden list
  // instead of back.
  EXPECT_EQ(deleted.header("Location"), "/admin/hidden");
  EXPECT_EQ(ask("GET", page, {{"Authorization", admin}}).status, 404);
  // The delete is the last of the three changes, so a log that has reached its line holds those of
  // the hiding and the cleared mark as well.
  const std::string log = server.log_with("deleted (page)");
  for (const std::string& logged :
       {"run " + std::to_string(run) + " hidden (page)",
        "too_fast mark of run " + std::to_string(fast) + " cleared by Grace (page)",
        "run " + std::to_string(run) + " deleted (page)"}) {
    EXPECT_NE(log.find(logged), std::string::npos) << logged << "\n" << log;
  }
}

// Adding a backend here runs every test above on it; backend_name gives each its ending in the
// test names.
INSTANTIATE_TEST_SUITE_P(Backends, PagesServerTest, testing::Values(SQLITE, POSTGRES),
                         backend_name);
