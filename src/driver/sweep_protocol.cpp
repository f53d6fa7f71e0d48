// The pipes between a repeated run and its workers: whole records written and read.
#include "sweep_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Moves size bytes from or to at by step (one read, write or send of what is left, returning
// its count), going on after signals; false at a failure or an end before all moved.
template <typename Step>
bool move_whole(char* at, size_t size, Step step) {
  while (size > 0) {
    const ssize_t moved = step(at, size);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    at += moved;
    size -= static_cast<size_t>(moved);
  }
  return true;
}
}  // namespace

bool write_whole(int fd, const void* data, size_t size) {
  return move_whole(static_cast<char*>(const_cast<void*>(data)), size,
                    [fd](const char* at, size_t left) { return write(fd, at, left); });
}

bool send_whole(int socket, const void* data, size_t size) {
  return move_whole(
      static_cast<char*>(const_cast<void*>(data)), size,
      [socket](const char* at, size_t left) { return send(socket, at, left, MSG_NOSIGNAL); });
}

bool read_whole(int fd, void* data, size_t size) {
  return move_whole(static_cast<char*>(data), size,
                    [fd](char* at, size_t left) { return read(fd, at, left); });
}
