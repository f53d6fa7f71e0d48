// The real server's connection layer: slow and idle clients, from addresses of the loopback
// network of their own, neither starve a normal client nor queue without bound; bodies are read
// by their one clear length, whatever type they declare.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "results_edits.h"

namespace {
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto DRIBBLE_STEP = milliseconds(100);
constexpr auto MOST_DRIBBLING = seconds(30);  // slow clients give up after this, whatever happens

// A TCP connection to the server from source, a loopback address; -1 when it fails.
int connect_from(const char* source, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{}, to{};
  from.sin_family = to.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  to.sin_port = htons(static_cast<uint16_t>(port));
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

/*
** What the server sent on fd within wait, up to its close; empty when it sent nothing. closed,
** when given, tells whether the server closed the connection within wait.
*/
std::string answer_within(int fd, std::chrono::milliseconds wait, bool* closed = nullptr) {
  std::string answer;
  if (closed) *closed = false;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    char block[4096];
    const ssize_t got = recv(fd, block, sizeof block, 0);
    if (got <= 0) {
      if (closed) *closed = true;
      break;
    }
    answer.append(block, static_cast<size_t>(got));
  }
  return answer;
}

int upload_status(const ArchiveServer& server, const std::string& file,
                  const std::string& type = "application/octet-stream") {
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(60);
  const httplib::Result result = client.Post("/api/runs", file, type);
  return result ? result->status : 0;
}

/*
** Slow clients from source: each sends an upload's header, then a byte of its body every
** DRIBBLE_STEP until stopped (or MOST_DRIBBLING passed). Counts the ones the server has closed.
*/
class Dribblers {
 public:
  Dribblers(const char* source, int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = connect_from(source, port);
      EXPECT_GE(fd, 0);
      const std::string head =
          "POST /api/runs HTTP/1.1\r\nHost: archive\r\nContent-Length: 100000\r\n\r\n";
      send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      fds_.push_back(fd);
    }
    thread_ = std::thread([this] {
      const auto end = std::chrono::steady_clock::now() + MOST_DRIBBLING;
      while (!stop_ && std::chrono::steady_clock::now() < end) {
        for (int fd : fds_) send(fd, "1", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        std::this_thread::sleep_for(DRIBBLE_STEP);
      }
      dribbling_ = false;
    });
  }
  ~Dribblers() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) close(fd);
  }
  bool dribbling() const { return dribbling_; }
  const std::vector<int>& fds() const { return fds_; }
  // The connections the server has answered or closed by now.
  int closed() const {
    int count = 0;
    for (int fd : fds_) {
      pollfd entry{fd, POLLIN, 0};
      count += poll(&entry, 1, 0) > 0;
    }
    return count;
  }

 private:
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> dribbling_{true};
  std::thread thread_;
};
}  // namespace

// More slow uploads from one address than the server has threads: beyond its share they are
// refused at once, and a normal upload is served while they still dribble.
TEST(ConnectionLimits, ServeANormalUploadWhileOneAddressDribbles) {
  ArchiveServer server(fresh_database(SQLITE), {"--threads", "4", "--per-client", "2"});
  ASSERT_TRUE(server.listening()) << server.log();
  Dribblers slow("127.0.0.2", server.port(), 12);
  EXPECT_EQ(upload_status(server, archive_fixture("one_copy.results")), 201);
  EXPECT_TRUE(slow.dribbling());
  EXPECT_EQ(slow.closed(), 10);
  const char* refused = "127.0.0.2 refused: too many connections from this address";
  EXPECT_NE(server.log_with(refused).find(refused), std::string::npos);
}

// Slow uploads that hold every thread and fill the queue are cut at their request's deadline,
// and the upload behind them is served while they still dribble.
TEST(ConnectionLimits, CutARequestAtItsDeadline) {
  ArchiveServer server(fresh_database(SQLITE),
                       {"--threads", "2", "--per-client", "64", "--request-seconds", "1"});
  ASSERT_TRUE(server.listening()) << server.log();
  std::vector<std::unique_ptr<Dribblers>> slow;  // an address each, as one is served on one thread
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    slow.push_back(std::make_unique<Dribblers>(source, server.port(), 1));
  }
  std::this_thread::sleep_for(milliseconds(200));  // they came first
  EXPECT_EQ(upload_status(server, archive_fixture("one_copy.results")), 201);
  for (const auto& dribblers : slow) {
    EXPECT_TRUE(dribblers->dribbling());
    EXPECT_EQ(dribblers->closed(), 1);
  }
}

// A slow upload is answered 400 at its request's deadline and closed then, not held open for
// a request its next bytes would begin.
TEST(ConnectionLimits, CloseASlowRequestAtItsDeadline) {
  constexpr int DEADLINE_S = 3;
  ArchiveServer server(fresh_database(SQLITE), {"--request-seconds", std::to_string(DEADLINE_S)});
  ASSERT_TRUE(server.listening()) << server.log();
  Dribblers slow("127.0.0.2", server.port(), 1);
  bool closed = false;
  // Closed before a second deadline could run out, with a second to spare.
  const std::string answer = answer_within(slow.fds()[0], seconds(2 * DEADLINE_S - 1), &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << answer;
  EXPECT_TRUE(closed);
  EXPECT_TRUE(slow.dribbling());
}

// Slow uploads from a few addresses, as many as the threads: a client from another address is
// served while they dribble, each address served on no more than its share of the threads. Their
// deadline lies beyond their dribbling, so no cut of theirs can free a thread for the client.
TEST(ConnectionLimits, ServeANormalClientWhileAFewAddressesDribble) {
  const std::string past_dribbling = std::to_string(2 * MOST_DRIBBLING.count());
  ArchiveServer server(fresh_database(SQLITE), {"--threads", "32", "--per-client", "8",
                                                "--request-seconds", past_dribbling});
  ASSERT_TRUE(server.listening()) << server.log();
  std::vector<std::unique_ptr<Dribblers>> slow;
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    slow.push_back(std::make_unique<Dribblers>(source, server.port(), 8));
  }
  std::this_thread::sleep_for(milliseconds(200));  // they came first
  EXPECT_EQ(upload_status(server, archive_fixture("one_copy.results")), 201);
  for (const auto& dribblers : slow) EXPECT_TRUE(dribblers->dribbling());
}

// Idle connections from one address beyond its share are answered 503 at once, and a normal
// upload is served beside those it holds.
TEST(ConnectionLimits, AnswerAnIdleFloodAtOnce) {
  ArchiveServer server(fresh_database(SQLITE), {"--threads", "4", "--per-client", "2"});
  ASSERT_TRUE(server.listening()) << server.log();
  std::vector<int> idle;
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(connect_from("127.0.0.2", server.port()));
    const std::string answer = answer_within(idle.back(), milliseconds(i < 2 ? 100 : 5000));
    refused += answer.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0) == 0 &&
               answer.find(
                   "{\"error\":\"too many connections from this address at once; try "
                   "again shortly\"}") != std::string::npos;
  }
  EXPECT_EQ(refused, 18);
  EXPECT_EQ(upload_status(server, archive_fixture("one_copy.results")), 201);
  for (int fd : idle) close(fd);
}

// Requests whose heads have come, beyond the threads and the queue, are answered 503 at once,
// not queued.
TEST(ConnectionLimits, QueueOnlyAFewConnections) {
  ArchiveServer server(fresh_database(SQLITE), {"--threads", "2", "--queue", "2"});
  ASSERT_TRUE(server.listening()) << server.log();
  Dribblers slow("127.0.0.2", server.port(), 4);   // one served, three waiting for its share
  std::this_thread::sleep_for(milliseconds(200));  // they came first
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result busy = client.Get("/api/runs");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
  EXPECT_EQ(busy->body, "{\"error\":\"the archive is busy; try again shortly\"}");
  EXPECT_EQ(slow.closed(), 0);  // all four held
}

// Heads trickling in from more connections than the server has threads, from a few addresses,
// as many as fill the threads of a server that gave each a thread (the client beside them was
// answered 503 or waited out their deadline): they hold no thread, and a normal upload is
// served while they trickle, long before their heads' deadline.
TEST(ConnectionLimits, HoldNoThreadWhileHeadsTrickleIn) {
  ArchiveServer server(
      fresh_database(SQLITE),
      {"--threads", "2", "--per-client", "8", "--head-seconds", "600", "--request-seconds", "600"});
  ASSERT_TRUE(server.listening()) << server.log();
  std::vector<int> trickling;
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
    for (int i = 0; i < 8; ++i) {
      trickling.push_back(connect_from(source, server.port()));
      ASSERT_GE(trickling.back(), 0);
      send(trickling.back(), "POST /api/runs HTTP/1.1\r\n", 25, MSG_NOSIGNAL);
    }
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    const auto end = std::chrono::steady_clock::now() + MOST_DRIBBLING;
    while (!stop && std::chrono::steady_clock::now() < end) {
      for (int fd : trickling) send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(DRIBBLE_STEP);
    }
  });
  std::this_thread::sleep_for(milliseconds(200));  // they came first
  EXPECT_EQ(upload_status(server, archive_fixture("one_copy.results")), 201);
  int open = 0;
  for (int fd : trickling) {
    pollfd entry{fd, POLLIN, 0};
    open += poll(&entry, 1, 0) == 0;  // neither answered nor closed
  }
  EXPECT_EQ(open, static_cast<int>(trickling.size()));
  stop = true;
  trickle.join();
  for (int fd : trickling) close(fd);
}

// A burst of connections that arrives while the server accepts none (stopped): the system
// holds every one of them for it, and each request sent meanwhile is answered once it goes on.
TEST(ConnectionLimits, AnswerABurstThatArrivedWhileNoneWasAccepted) {
  constexpr int BURST = 24;
  ArchiveServer server(fresh_database(SQLITE), {"--per-client", "64"});
  ASSERT_TRUE(server.listening()) << server.log();
  ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
  const std::string request =
      "GET /api/runs HTTP/1.1\r\nHost: archive\r\nConnection: close\r\n\r\n";
  std::vector<int> burst;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  to.sin_port = htons(static_cast<uint16_t>(server.port()));
  for (int i = 0; i < BURST; ++i) {  // not waiting for a handshake the system may hold back
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    // Non-blocking: EINPROGRESS, and the connection goes on in the background.
    static_cast<void>(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to));
    burst.push_back(fd);
  }
  std::this_thread::sleep_for(milliseconds(300));
  for (int fd : burst) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  }
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
  int answered = 0;
  for (int fd : burst) {
    answered += answer_within(fd, seconds(5)).rfind("HTTP/1.1 200 OK\r\n", 0) == 0;
    close(fd);
  }
  EXPECT_EQ(answered, BURST);
}

// A request whose body has no one clear length, or whose head is framed loosely (a proxy in
// front may read either otherwise), a second request hidden in its body: the first is refused and
// its connection closed, so the hidden one is never answered.
TEST(ConnectionLimits, RefuseABodyOfUnclearLength) {
  const std::string hidden = "GET /api/runs HTTP/1.1\r\nHost: archive\r\n\r\n";
  const std::string chunked_hidden = "0\r\n\r\n" + hidden;
  const struct {
    std::string framing;
    std::string body;
  } cases[] = {
      {"Content-Length: 40\r\nTransfer-Encoding: chunked\r\n", chunked_hidden},
      {"Transfer-Encoding: gzip\r\n", hidden},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunked_hidden},
      {"Content-Length: 0\r\nContent-Length: 40\r\n", hidden},
      {"Content-Length: +1\r\n", "x" + hidden},
      {"Content-Length: 1 0\r\n", "x" + hidden},
      {"Content-Length: 0x10\r\n", hidden},
      {"Transfer-Encoding : chunked\r\n", chunked_hidden},
      {"Transfer-Encoding:\r\n chunked\r\n", chunked_hidden},
      {std::string("X-Note: a\0b\r\nTransfer-Encoding: chunked\r\n", 41), chunked_hidden},
      {"X-Note: a\rTransfer-Encoding: chunked\r\n", chunked_hidden},
  };
  ArchiveServer server(fresh_database(SQLITE));
  ASSERT_TRUE(server.listening()) << server.log();
  for (const auto& c : cases) {
    const int fd = connect_from("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    const std::string request =
        std::string("POST /api/runs HTTP/1.1\r\nHost: archive\r\n") + c.framing + "\r\n" + c.body;
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    bool closed = false;
    const std::string answer = answer_within(fd, seconds(10), &closed);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << c.framing << answer;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.framing << answer;
    EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << c.framing << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.framing << answer;
    EXPECT_TRUE(closed) << c.framing;
  }
}

// A head that trickles in is answered 408 at its own short deadline, long before the request's,
// and one with no end within the most a head may take is answered 431; both are closed then.
TEST(ConnectionLimits, CutAHeadThatTricklesOrNeverEnds) {
  ArchiveServer server(fresh_database(SQLITE), {"--head-seconds", "1", "--request-seconds", "600"});
  ASSERT_TRUE(server.listening()) << server.log();
  const int slow = connect_from("127.0.0.2", server.port());
  ASSERT_GE(slow, 0);
  send(slow, "GET /api/runs HTTP/1.1\r\n", 25, MSG_NOSIGNAL);
  std::string answer;
  bool closed = false;
  for (const auto end = std::chrono::steady_clock::now() + MOST_DRIBBLING;
       !closed && std::chrono::steady_clock::now() < end;) {
    send(slow, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
    answer += answer_within(slow, DRIBBLE_STEP, &closed);
  }
  close(slow);
  EXPECT_EQ(answer.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find(R"({"error":"the request's head did not arrive in time"})"),
            std::string::npos)
      << answer;
  EXPECT_TRUE(closed);

  const int large = connect_from("127.0.0.3", server.port());
  ASSERT_GE(large, 0);
  const std::string endless = "GET /api/runs HTTP/1.1\r\nX-Large: " + std::string(20000, 'a');
  send(large, endless.data(), endless.size(), MSG_NOSIGNAL);
  answer = answer_within(large, seconds(10), &closed);
  close(large);
  EXPECT_EQ(answer.rfind("HTTP/1.1 431 Request Header Fields Too Large\r\n", 0), 0u) << answer;
  EXPECT_TRUE(closed);
}

// The most memory process pid has held so far, in bytes (its peak resident set).
uint64_t peak_memory(pid_t pid) {
  const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + 6)) * 1024;
}

// A chunked body within the upload limit is stored; one a thousand times larger is read no
// further than about the limit, the server's memory growing by a fraction of what was sent
// (what it holds is measured, whatever the time), and answered 413.
TEST(ConnectionLimits, ReadAChunkedBodyOnlyUpToTheLimit) {
  constexpr size_t LIMIT = 64 * 1024;
  constexpr size_t CHUNK = 1000;
  ArchiveServer server(fresh_database(SQLITE), {"--max-upload", std::to_string(LIMIT)});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string head =
      "POST /api/runs HTTP/1.1\r\nHost: archive\r\nTransfer-Encoding: chunked\r\n\r\n";

  const std::string file = archive_fixture("one_copy.results");
  std::string chunked = head;
  for (size_t at = 0; at < file.size(); at += CHUNK) {
    const std::string piece = file.substr(at, CHUNK);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const int fd = connect_from("127.0.0.1", server.port());
  ASSERT_GE(fd, 0);
  send(fd, chunked.data(), chunked.size(), MSG_NOSIGNAL);
  const std::string stored = answer_within(fd, seconds(10));
  close(fd);
  EXPECT_EQ(stored.rfind("HTTP/1.1 201 Created\r\n", 0), 0u) << stored;

  const uint64_t before = peak_memory(server.pid());
  ASSERT_GT(before, 0u);
  const int flood = connect_from("127.0.0.1", server.port());
  ASSERT_GE(flood, 0);
  const timeval most_wait{10, 0};  // a send the server no longer reads ends
  setsockopt(flood, SOL_SOCKET, SO_SNDTIMEO, &most_wait, sizeof most_wait);
  send(flood, head.data(), head.size(), MSG_NOSIGNAL);
  const std::string chunk = "10000\r\n" + std::string(0x10000, '1') + "\r\n";
  for (size_t sent = 0; sent < 1000 * LIMIT; sent += chunk.size()) {
    if (send(flood, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
  }
  close(flood);
  EXPECT_NE(server.log_with(" POST /api/runs 413").find(" POST /api/runs 413"), std::string::npos);
  EXPECT_LT(peak_memory(server.pid()) - before, 1000 * LIMIT / 4);
}

// A valid file over 8 KB (the most of a form the library parses itself) is stored whatever type
// it declares but the types a web form sends (a page on any site may have a browser send
// those), which vant-submit alone may send: its older releases name text/plain.
TEST(ConnectionLimits, TakeABodyAsItsBytesButNotAsAForm) {
  constexpr size_t FORM_LIMIT = 8192;
  const struct {
    const char* type;
    const char* agent;  // the client's own when null
    int status;
  } cases[] = {
      {"application/octet-stream", nullptr, 201},
      {"application/x-vant-results; charset=utf-8", nullptr, 201},
      {"text/plain", "vant-submit/1.0.0", 201},
      {"text/plain", nullptr, 415},
      {"Text/Plain ; charset=UTF-8", nullptr, 415},
      {"application/x-www-form-urlencoded", nullptr, 415},
      {"multipart/form-data; boundary=x", "Mozilla/5.0 vant-submit/1.0.0", 415},
  };
  ArchiveServer server(fresh_database(SQLITE));
  ASSERT_TRUE(server.listening()) << server.log();
  char mark = 'a';
  for (const auto& c : cases) {
    // The file's free answers lengthened, each file its own by its letter.
    std::vector<std::string> lines = lines_of(archive_fixture("one_copy.results"));
    for (std::string& line : lines) {
      for (const char* label :
           {"#Name:", "#Model name/number:", "#Operating System:", "#Processor:"}) {
        if (line.rfind(label, 0) == 0) line += " " + std::string(1000, mark);
      }
    }
    const std::string file = file_of(lines);
    ASSERT_GT(file.size(), FORM_LIMIT);
    httplib::Client client("127.0.0.1", server.port());
    httplib::Headers headers;
    if (c.agent) headers.emplace("User-Agent", c.agent);
    const httplib::Result result = client.Post("/api/runs", headers, file, c.type);
    ASSERT_TRUE(result) << c.type;
    EXPECT_EQ(result->status, c.status) << c.type;
    if (c.status == 415) {
      EXPECT_EQ(result->body,
                R"({"error":"an upload is sent as application/octet-stream: the types a web form )"
                R"(sends are refused, so that no page elsewhere uploads through a browser"})");
    }
    ++mark;
  }
}

// A browser's request from a page on another site, as its Sec-Fetch-Site or else its Origin
// says, changes nothing (an upload, an administrator's change with the administrator's
// credentials the browser adds itself): 403. Reads are open to every site, and a request that
// names the archive's own origin (its address, or its public URL behind a proxy) or none is taken.
TEST(CrossSite, RefuseChangesAPageOnAnotherSiteAsks) {
  constexpr const char* ADMIN_TOKEN = "admin-secret-cross-site";
  ArchiveServer server(fresh_database(SQLITE),
                       {"--public-url", "https://Archive.example.org/vant/"},
                       {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  const std::string file = archive_fixture("one_copy.results");
  const struct {
    const char* method;
    const char* path;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"POST", "/api/runs", {}, 201},
      {"POST", "/api/runs", {{"Sec-Fetch-Site", "same-origin"}}, 200},
      {"POST", "/api/runs", {{"Sec-Fetch-Site", "none"}}, 200},
      {"POST", "/api/runs", {{"Origin", own}}, 200},
      {"POST", "/api/runs", {{"Origin", "https://archive.example.org"}}, 200},
      {"POST", "/api/runs", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"POST", "/api/runs", {{"Sec-Fetch-Site", "same-site"}}, 403},
      {"POST", "/api/runs", {{"Sec-Fetch-Site", "cross-site"}, {"Origin", own}}, 403},
      {"POST", "/api/runs", {{"Origin", "http://evil.example"}}, 403},
      {"POST", "/api/runs", {{"Origin", "null"}}, 403},
      {"POST", "/api/runs", {{"Origin", "http://127.0.0.1"}}, 403},  // another port
      {"POST",
       "/api/admin/runs/1/hide",
       {{"Authorization", std::string("Bearer ") + ADMIN_TOKEN}, {"Origin", "http://evil.example"}},
       403},
      {"DELETE", "/api/runs/1", {{"Sec-Fetch-Site", "cross-site"}}, 403},
      {"GET",
       "/api/runs/1",
       {{"Sec-Fetch-Site", "cross-site"}, {"Origin", "http://evil.example"}},
       200},
  };
  for (const auto& c : cases) {
    std::string trace = std::string(c.method) + " " + c.path;
    for (const auto& [name, value] : c.headers) trace += " " + name + ": " + value;
    SCOPED_TRACE(trace);
    httplib::Client client("127.0.0.1", server.port());
    const std::string method = c.method;
    const httplib::Result result =
        method == "POST"     ? client.Post(c.path, c.headers, file, "application/octet-stream")
        : method == "DELETE" ? client.Delete(c.path, c.headers)
                             : client.Get(c.path, c.headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    if (c.status == 403) {
      EXPECT_EQ(result->body, R"({"error":"a page on another site may not change this archive"})");
    }
  }
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result run = client.Get("/api/runs/1");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 200);  // never hidden nor withdrawn
}

// A request with neither a length nor an encoding has no body, as a client sends an action with
// nothing to say: answered at once, and bytes sent after it are read as a request of their own.
TEST(ConnectionLimits, TakeARequestWithNoLengthAsEmpty) {
  constexpr const char* ADMIN_TOKEN = "admin-secret-connections";
  ArchiveServer server(fresh_database(SQLITE), {}, {{"VANT_ARCHIVE_ADMIN_TOKEN", ADMIN_TOKEN}});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string file = archive_fixture("one_copy.results");
  ASSERT_EQ(upload_status(server, file), 201);
  const std::string admin = std::string("Authorization: Bearer ") + ADMIN_TOKEN + "\r\n";
  const struct {
    std::string request;
    const char* status;  // of the first answer
    std::string body;    // what the first answer says
    bool closed;         // whether the connection is closed after it
  } cases[] = {
      {"POST /api/admin/runs/1/hide HTTP/1.1\r\nHost: archive\r\n" + admin + "\r\n", "200",
       R"({"id":1,"hidden":true})", false},
      {"POST /api/admin/runs/1/show HTTP/1.1\r\nHost: archive\r\n" + admin + "\r\n", "200",
       R"({"id":1,"hidden":false})", false},
      {"POST /api/runs HTTP/1.1\r\nHost: archive\r\n\r\n" + file, "422", R"({"error":"line 1: )",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.substr(0, 40));
    const int fd = connect_from("127.0.0.1", server.port());
    ASSERT_GE(fd, 0);
    send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL);
    bool closed = false;
    // Shorter than the server's keep-alive time, after which it closes an idle connection itself.
    const std::string answer = answer_within(fd, seconds(2), &closed);
    close(fd);
    EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status + " ", 0), 0u) << answer;
    EXPECT_NE(answer.find("\r\n\r\n" + c.body), std::string::npos) << answer;
    EXPECT_EQ(answer.find("HTTP/1.1 201"), std::string::npos) << answer;
    EXPECT_EQ(closed, c.closed) << answer;
  }
}

// Uploads from one address beyond its bound for now are answered 429 with the wait, whatever the
// file (one stored before counts as well), while another address sends; uploads with one token
// from more addresses than a token's bound holds are refused by the token's.
TEST(UploadRate, BoundsUploadsPerAddressAndPerToken) {
  // Six an hour, one at once, for an address; for a token eight times as many.
  constexpr int TOKEN_BURST = 8;
  ArchiveServer server(fresh_database(SQLITE), {"--uploads-per-hour", "6"});
  ASSERT_TRUE(server.listening()) << server.log();
  const std::string file = archive_fixture("one_copy.results");
  const auto upload_from = [&](const std::string& source, const std::string& token) {
    httplib::Client client("127.0.0.1", server.port());
    client.set_interface(source);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return client.Post("/api/runs", headers, file, "application/octet-stream");
  };
  ASSERT_EQ(upload_from("127.0.0.2", "")->status, 201);
  const httplib::Result refused = upload_from("127.0.0.2", "");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  const int wait = std::stoi(refused->get_header_value("Retry-After"));
  EXPECT_GE(wait, 599);
  EXPECT_LE(wait, 600);
  EXPECT_EQ(refused->body,
            "{\"error\":\"this address, or this token, has sent as many uploads as this archive "
            "takes for now; try again in " +
                std::to_string(wait) + " s\"}");
  EXPECT_EQ(upload_from("127.0.0.3", "")->status, 200);  // stored before

  for (int i = 0; i < TOKEN_BURST; ++i) {
    EXPECT_EQ(upload_from("127.0.1." + std::to_string(i + 1), "one sender")->status, 200) << i;
  }
  EXPECT_EQ(upload_from("127.0.1.100", "one sender")->status, 429);
  EXPECT_EQ(upload_from("127.0.1.101", "another sender")->status, 200);
}
