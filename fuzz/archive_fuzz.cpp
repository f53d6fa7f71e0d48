// Fuzz target: arbitrary bytes sent to a running archive server (its API and its pages), as a raw
// HTTP request when they begin like one, else as the body of an upload; every answer must be well
// formed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "guarded_server.h"
#include "server_setup.h"

namespace {
constexpr uint64_t FUZZ_BUDGET_BYTES = 64 << 20;  // verification memory: ASan multiplies it
constexpr size_t FUZZ_MAX_UPLOAD = 256 << 10;

// The server, started once for the whole run on a fresh SQLite file and a free port.
struct FuzzServer {
  VerifyGate gate;
  Archive archive{};
  FILE* sink = std::fopen("/dev/null", "w");
  GuardedServer server{ConnectionLimits{8, 64, 64, 2, 2}, sink};  // every request from one address
  int port = 0;
  std::thread thread;

  FuzzServer() {
    static char folder[] = "/tmp/vant-archive-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    std::atexit([] {  // the database goes with the run
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    std::string error;
    archive.store = store_open(std::string(folder) + "/fuzz.sqlite", STORE_SERVE, 8,
                               COMMIT_SYNC_NORMAL, &error);
    if (!archive.store) std::abort();
    gate_setup(&gate, GateLimits{1 << 20, 2, FUZZ_BUDGET_BYTES, 4, 1000});
    archive.gate = &gate;
    archive.public_url = "http://127.0.0.1";
    archive.admin_token_hash = "0";  // no token hashes to this
    archive.max_upload = FUZZ_MAX_UPLOAD;
    archive.now = [] { return int64_t{1700000000}; };
    const ServerLimits limits{2, 2, 1};
    setup_server(&server, &archive, &limits, sink);
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    thread = std::thread([this] { server.listen_after_bind(); });
  }
};

// Sends request whole, closes the sending side and reads the answer to its end.
std::string exchange(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    std::abort();
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the server may close early, e.g. on a body too large
    sent += static_cast<size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;  // the fuzzer's own signals
    if (n <= 0) break;
    answer.append(buffer, n);
  }
  close(fd);
  return answer;
}

// Shows the answer that broke a rule, then stops the run as a finding.
[[noreturn]] void finding(const std::string& answer) {
  std::fprintf(stderr, "answer:\n%s\n", answer.substr(0, 2000).c_str());
  std::abort();
}

bool looks_like_http(const std::string& bytes) {
  for (const char* method : {"GET ", "POST ", "DELETE ", "PUT ", "HEAD ", "OPTIONS "}) {
    if (bytes.rfind(method, 0) == 0) return true;
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static FuzzServer* server = new FuzzServer;  // lives as long as the process
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  const std::string request =
      looks_like_http(input)
          ? input
          : "POST /api/runs HTTP/1.1\r\nHost: fuzz\r\nConnection: close\r\nContent-Length: " +
                std::to_string(size) + "\r\n\r\n" + input;
  const std::string answer = exchange(server->port, request);
  if (answer.empty()) return 0;  // a request the server drops without a word (it timed out)
  if (answer.rfind("HTTP/1.1 ", 0) != 0) finding(answer);
  const int status = std::atoi(answer.c_str() + 9);
  if (status >= 500 && status != 503) finding(answer);  // no server fault, whatever was sent
  const size_t body = answer.find("\r\n\r\n");
  // The request's end is told by closing the sending side, and the library takes a connection
  // closed that way as gone before it writes a body: an answer may end after its header.
  if (body == std::string::npos || body + 4 == answer.size()) return 0;
  if (request.rfind("HEAD ", 0) == 0) return 0;  // an answer to HEAD has no body
  // A refusal says why: as JSON under /api, as a page elsewhere (the path the server decoded
  // decides which, so either is taken here).
  const auto opens_with = [&](const char* text) {
    return answer.compare(body + 4, std::strlen(text), text) == 0;
  };
  if (status >= 400 && !opens_with("{\"error\":\"") && !opens_with("<!DOCTYPE html>\n")) {
    finding(answer);
  }
  return 0;
}
