// A stand-in archive for vant-submit's tests: answers uploads as the archive's HTTP interface
// does, one fixed answer per path, and keeps what it was sent.
//
//   fake_archive --listen 127.0.0.1 --record FOLDER [--tls CERT KEY]
//
// It listens on a free port of that address and then prints "listening on PORT" on its standard
// output, so that no port is chosen before it is taken.
//
// POST /CASE/api/runs answers as CASE names (see ANSWERS); every upload's body is written to
// FOLDER/body and its Authorization header, if any, to FOLDER/authorization.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {
constexpr const char* JSON = "application/json; charset=utf-8";
// The token that /token/api/runs requires.
constexpr const char* UPLOAD_TOKEN = "s3cret-token";
// Longer than any timeout the tests give vant-submit.
constexpr std::chrono::seconds SLOW_REPLY{30};
// Past the reply size vant-submit keeps.
constexpr size_t HUGE_REPLY_BYTES = 1 << 20;

// header_name and header_value are set together or are both null; answer() tests header_name alone
// before it passes both on.
struct Answer {
  const char* name;
  int status;
  const char* content_type;
  std::string body;  // "{base}" stands for http://127.0.0.1:PORT
  const char* header_name;
  const char* header_value;
};

// Well-formed JSON with each key that a new run's reply needs, its url made of 1048576 x's, so
// that length is what sets it apart from a good answer.
std::string huge_reply() {
  return R"({"id": 17, "url": ")" + std::string(HUGE_REPLY_BYTES, 'x') +
         R"(", "withdraw_token": "t"})";
}

// "new" must stay first: answer() takes ANSWERS[0] for an upload that brings the right token. A
// name may hold lower-case letters and hyphens only, since the route in main matches nothing else.
const Answer ANSWERS[] = {
    {"new", 201, JSON, R"({"id": 17, "url": "{base}/runs/17", "withdraw_token": "wt-17-c0ffee"})",
     nullptr, nullptr},
    {"duplicate", 200, JSON, R"({"id": 17, "url": "{base}/runs/17", "duplicate": true})", nullptr,
     nullptr},
    {"refused", 422, JSON, R"({"error": "line 4: column 3 is not column 1 times column 2"})",
     nullptr, nullptr},
    {"too-large", 413, JSON, R"({"error": "a results file is at most 1048576 bytes"})", nullptr,
     nullptr},
    {"token", 401, JSON, R"({"error": "missing or bad upload token"})", nullptr, nullptr},
    {"broken", 500, "text/html", "<html><body>Internal Server Error</body></html>", nullptr,
     nullptr},
    {"busy", 503, JSON, R"({"error": "the archive is busy"})", "Retry-After", "30"},
    {"escapes", 422, JSON,
     R"({"error": "bad \u001b[2J\u001b]0;owned\u0007 line\r\nnext \u00e9\u007f end"})", nullptr,
     nullptr},
    {"moved", 301, "text/html", "", "Location", "https://archive.example.org/api/runs"},
    {"garbled", 201, "text/plain", "stored, thank you", nullptr, nullptr},
    {"slow", 201, JSON, R"({"id": 1, "url": "{base}/runs/1", "withdraw_token": "late"})", nullptr,
     nullptr},
    {"huge", 201, JSON, huge_reply(), nullptr, nullptr},
};

// Runs before the answer is chosen, so refused and slow uploads are kept too. The body file is
// overwritten by each upload; the authorization file is removed first, so that a header from an
// earlier upload cannot pass for this one's.
void record(const std::string& folder, const httplib::Request& request) {
  std::ofstream(folder + "/body", std::ios::binary) << request.body;
  std::remove((folder + "/authorization").c_str());
  if (request.has_header("Authorization")) {
    std::ofstream(folder + "/authorization", std::ios::binary)
        << request.get_header_value("Authorization");
  }
}

void answer(const Answer& answer, const std::string& base, const httplib::Request& request,
            httplib::Response* response) {
  // The request is already recorded when this wait starts, so a client that gives up early still
  // leaves its body in the folder.
  if (std::string(answer.name) == "slow") std::this_thread::sleep_for(SLOW_REPLY);
  const bool token_good =
      request.get_header_value("Authorization") == std::string("Bearer ") + UPLOAD_TOKEN;
  // The case "token" has two outcomes: with the expected Bearer header it answers as "new" does
  // (201), otherwise with its own 401. Other cases ignore the header.
  const Answer& given = std::string(answer.name) == "token" && token_good ? ANSWERS[0] : answer;
  std::string body = given.body;
  const size_t at = body.find("{base}");
  if (at != std::string::npos) body.replace(at, 6, base);
  response->status = given.status;
  if (given.header_name != nullptr) response->set_header(given.header_name, given.header_value);
  response->set_content(body, given.content_type);
}
}  // namespace

int main(int argc, char** argv) {
  std::string host;
  std::string folder;
  std::string certificate;
  std::string key;
  bool understood = true;
  for (int i = 1; i < argc && understood; ++i) {
    const std::string option = argv[i];
    const int left = argc - 1 - i;
    if (option == "--listen" && left >= 1) {
      host = argv[++i];
    } else if (option == "--record" && left >= 1) {
      folder = argv[++i];
    } else if (option == "--tls" && left >= 2) {
      certificate = argv[++i];
      key = argv[++i];
    } else {
      understood = false;
    }
  }
  if (!understood || host.empty() || folder.empty()) {
    std::fputs("usage: fake_archive --listen HOST --record FOLDER [--tls CERT KEY]\n", stderr);
    return 2;
  }
  std::unique_ptr<httplib::Server> server =
      certificate.empty() ? std::make_unique<httplib::Server>()
                          : std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
  const int port = server->bind_to_any_port(host);
  if (port <= 0) {
    std::fprintf(stderr, "fake_archive: cannot listen on %s\n", host.c_str());
    return 1;
  }
  const std::string base =
      (certificate.empty() ? "http://" : "https://") + host + ":" + std::to_string(port);
  server->Post(R"(/([a-z-]+)/api/runs)",
               [&](const httplib::Request& request, httplib::Response& response) {
                 record(folder, request);
                 for (const Answer& known : ANSWERS) {
                   if (request.matches[1] == known.name) {
                     answer(known, base, request, &response);
                     return;
                   }
                 }
                 response.status = 404;
                 response.set_content(R"({"error": "no such case"})", JSON);
               });
  std::printf("listening on %d\n", port);
  std::fflush(stdout);
  return server->listen_after_bind() ? 0 : 1;
}
