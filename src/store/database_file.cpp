// Opening, locking and creating the files of a SQLite archive.
#include "database_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {
// Names, addresses and e-mails are inside: the owner alone reads and writes the files.
constexpr mode_t PRIVATE_MODE = 0600;

// Opens path with flags, creating it (when flags ask) in PRIVATE_MODE whatever the umask.
int open_private(const std::string& path, int flags) {
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC, PRIVATE_MODE);
  // open takes the umask's bits away from the mode it is given (0600 under a umask of 0277 becomes
  // 0400), so fchmod sets it again. This is done only with O_CREAT, which the callers pair with
  // O_EXCL: a file that was already there never has its mode changed.
  if (descriptor >= 0 && (flags & O_CREAT) && fchmod(descriptor, PRIVATE_MODE) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}
}  // namespace

bool database_file_open(const std::string& path, bool may_create, bool one_server,
                        DatabaseFile* file, std::string* error) {
  file->path = path;
  // An existing file is tried first and opened without O_CREAT. Read-only is enough for the flock
  // and fstat calls made on the descriptor.
  file->descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file->descriptor < 0 && errno == ENOENT && may_create) {
    // O_EXCL makes this fail with EEXIST if the file has appeared since the first open, rather
    // than take over another process's file.
    file->descriptor = open_private(path, O_RDONLY | O_CREAT | O_EXCL);
    if (file->descriptor < 0 && errno == EEXIST) {  // another process created it meanwhile
      file->descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  if (file->descriptor < 0) {
    *error = errno == ENOENT && !may_create
                 ? "no database at " + path + " (a new archive is made by serve)"
                 : path + ": unable to open database file: " + std::strerror(errno);
    return false;
  }
  // flock, not fcntl: SQLite's own locks are fcntl's, which this descriptor must not disturb.
  if (one_server && flock(file->descriptor, LOCK_EX | LOCK_NB) != 0) {
    *error = errno == EWOULDBLOCK ? "another server is serving " + path
                                  : path + ": " + std::strerror(errno);
    // Closed only after the message is built, since close may change errno. The descriptor is -1
    // again, so a refused file holds nothing.
    database_file_close(file);
    return false;
  }
  return true;
}

bool database_file_in_place(const DatabaseFile& file, std::string* error) {
  if (file.descriptor < 0) return true;
  struct stat held {};
  struct stat named {};
  // Device and inode together identify a file, whatever its name. A deleted path makes stat fail,
  // and a new file moved onto it has another inode; both end in the error below.
  if (fstat(file.descriptor, &held) == 0 && stat(file.path.c_str(), &named) == 0 &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
    return true;
  }
  *error = file.path +
           " was deleted or replaced after it was opened: nothing more is written to it until"
           " it is opened again";
  return false;
}

std::string database_file_exposure(const DatabaseFile& file) {
  struct stat held {};
  if (file.descriptor < 0 || fstat(file.descriptor, &held) != 0) return "";
  const mode_t mode = held.st_mode & 0777;
  // Any bit beyond the owner's read and write warns: 0640 leaves 0040, while 0600 and 0400 leave
  // 0.
  if ((mode & ~PRIVATE_MODE) == 0) return "";
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
  return file.path + " may be read by others than its owner (mode " + octal +
         ") and holds senders' names, addresses and e-mails: chmod 600 it and its backups"
         " unless that is meant";
}

void database_file_close(DatabaseFile* file) {
  if (file->descriptor >= 0) close(file->descriptor);
  // A second call then does nothing, instead of closing a number the system may have given to
  // another file.
  file->descriptor = -1;
}

bool create_private_file(const std::string& path, bool* created, std::string* error) {
  const int descriptor = open_private(path, O_WRONLY | O_CREAT | O_EXCL);
  *created = descriptor >= 0;
  if (*created) close(descriptor);
  // An existing file counts as success, with created false, so a caller can tell whether the file
  // is its own to remove.
  if (*created || errno == EEXIST) return true;
  *error = path + ": " + std::strerror(errno);
  return false;
}
