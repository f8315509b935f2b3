// Runs nmea-decode (and the peers) as a user would: arguments, an input file or none, and what
// came out on standard output and standard error, with the exit status.
#ifndef NMEA_TESTS_DECODE_RUN_H
#define NMEA_TESTS_DECODE_RUN_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nmea_test {

struct Ran {
  int status = -1;
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the test's own, removed when this goes.
class TempFile {
 public:
  explicit TempFile(const std::string& contents = "", const std::string& suffix = "") {
    char name[] = "/tmp/nmeakit-decode-XXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    if (fd >= 0) {
      if (!contents.empty() && write(fd, contents.data(), contents.size()) < 0) path_.clear();
      close(fd);
    }
    if (!suffix.empty()) {
      std::rename(path_.c_str(), (path_ + suffix).c_str());
      path_ += suffix;
    }
  }
  ~TempFile() { std::remove(path_.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// `command` through the shell, its standard output and error captured.
inline Ran shell(const std::string& command) {
  TempFile out, err;
  Ran r;
  const int status = std::system((command + " > " + out.path() + " 2> " + err.path()).c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = slurp(out.path());
  r.err = slurp(err.path());
  return r;
}

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// nmea-decode with `args` (each quoted), reading `input` on standard input where it is given.
inline Ran decode(const std::vector<std::string>& args, const std::string* input = nullptr) {
  std::string command = NMEA_DECODE_PATH;
  for (const std::string& a : args) command += " " + quoted(a);
  if (input != nullptr) {
    TempFile in(*input);
    return shell(command + " < " + in.path());
  }
  return shell(command + " < /dev/null");
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace nmea_test

#endif  // NMEA_TESTS_DECODE_RUN_H
