// Uploads per second: many clients at once sending new files to a real vant-archive serve.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "archive_bench.h"
#include "archive_test_support.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int32_t CLIENT_TIMEOUT_S = 60;

// The processor time (user and system) process pid has taken, in seconds; 0 when unknown.
double cpu_seconds(pid_t pid) {
  // A process that is gone leaves the text empty, which ends in the 0 below.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');  // the name may hold blanks
  if (name_end == std::string::npos) return 0;
  // Skips the bracket and the blank after it, so the first field read is number 3.
  std::istringstream fields(text.substr(name_end + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {  // utime and stime are fields 14 and 15
    if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
  }
  // The kernel counts in clock ticks: at 100 a second, 250 ticks are 2.5 s.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The loopback address client number client sends from: 127.0.1.1, 127.0.1.2, ...
std::string client_address(int32_t client) {
  return "127.0.1." + std::to_string(client % 250 + 1);
}
}  // namespace

UploadFigure measure_uploads(const std::string& database, const std::string& target,
                             const std::vector<std::string>& arguments, int32_t clients,
                             const ArchiveBenchSettings& settings) {
  UploadFigure figure{database, clients, 0, 0, 0, 0};
  ArchiveServer server(target, arguments);
  if (!server.listening()) {
    std::fprintf(stderr, "vant_archive_bench: the server did not start:\n%s", server.log().c_str());
    return figure;
  }
  std::vector<std::string> files;  // made before the clock starts
  for (int32_t n = 0; n < settings.most_uploads; ++n) {
    files.push_back(typical_file("upload " + std::to_string(n)));
  }
  std::atomic<int32_t> next{0}, stored{0}, other{0};
  std::mutex mutex;
  std::map<std::string, int32_t> answers;  // the other answers, and how often each came
  const double cpu_before = cpu_seconds(server.pid());
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::seconds(settings.upload_seconds);
  std::vector<std::thread> threads;
  for (int32_t c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server.port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as curl, and so vant-submit, sends: head and body at once
      client.set_read_timeout(CLIENT_TIMEOUT_S);
      const std::string source = client_address(c);
      client.set_socket_options([source](int socket) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        // A failed bind leaves the system's own source address: the upload still counts.
        static_cast<void>(bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from));
      });
      for (int32_t n = next++; n < settings.most_uploads && Clock::now() < end; n = next++) {
        const httplib::Result result =
            client.Post("/api/runs", files[n], "application/octet-stream");
        (result && result->status == 201 ? stored : other)++;
        if (result && result->status != 201) {
          std::lock_guard<std::mutex> lock(mutex);
          answers[std::to_string(result->status) + " " + result->body]++;
        } else if (!result) {
          std::lock_guard<std::mutex> lock(mutex);
          answers["no answer: " + httplib::to_string(result.error())]++;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  figure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figure.stored = stored;
  if (stored > 0) figure.server_cpu_ms = (cpu_seconds(server.pid()) - cpu_before) * 1000 / stored;
  figure.other = other;
  const std::string log = server.log();
  for (size_t at = log.find(" refused: "); at != std::string::npos;
       at = log.find(" refused: ", at + 1)) {
    answers["refused by the server: " + log.substr(at + 10, log.find('\n', at) - at - 10)]++;
  }
  for (const auto& [answer, count] : answers) {
    std::fprintf(stderr, "vant_archive_bench: %d x %s\n", count, answer.c_str());
  }
  if (other > 0) {  // the server's own account of what went wrong, kept to read
    const std::string path = settings.keep_folder + "/uploads-" + std::to_string(clients) + "-" +
                             std::to_string(server.pid()) + ".log";
    std::ofstream(path, std::ios::binary) << log;
    std::fprintf(stderr, "vant_archive_bench: the server's log is in %s\n", path.c_str());
  }
  return figure;
}
