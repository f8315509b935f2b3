// nmea-sim as a user runs it: what its options refuse and how they say so, the updates a run
// covers, its times, its outputs' errors, and replay's pace.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "processes.h"
#include "replay.h"

// Starts the built simulator as a child process, captures its standard output and error through
// pipes, and checks its exit status and text. Tests that only need a finished run go through
// run_sim, and those that call quick also get a fixed start and no waiting. Where a test must act
// while the simulator runs, as a reader that goes away, a TCP client or a stopwatch, it spawns the
// process itself and must close the pipe ends and reap the child in the right order. The schedule
// and the splitting of a log into epochs are also tested by direct calls, which need neither a
// process nor a clock.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The status also stays -1 when the pipes or the spawn fail, or when a signal ends the process, so
// comparing it with an expected exit code catches those cases too.
struct Result {
  int status = -1;  // exit status; -1 where it did not end in time
  std::string out, err;
};

// nmea-sim with `args`, ended after `seconds` if still running.
Result run_sim(const std::vector<std::string>& args, double seconds = 10) {
  std::vector<std::string> all = {NMEA_SIM_PATH};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer into the strings of `all`, so that vector must stay alive and unchanged
  // until the spawn. posix_spawn wants the list to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  Result r;
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its copies of the write ends. While it held them, the pipes would
  // never report their end and the loop below would run to the deadline.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) return r;
  const auto end = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  bool open[2] = {true, true};
  // Both pipes are drained in one loop, because a child that fills one pipe blocks in its write,
  // and a parent reading only the other would then wait for it in vain. The poll's 100 ms limit
  // lets the deadline be checked even when nothing arrives.
  while ((open[0] || open[1]) && Clock::now() < end) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, 100) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      // A pipe whose writer has closed and which holds no more data may report POLLHUP without
      // POLLIN, so both must lead to the read, whose 0 then marks the end.
      if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
      char chunk[65536];
      const ssize_t n = read(fds[k].fd, chunk, sizeof chunk);
      if (n <= 0) {
        open[k] = false;
        continue;
      }
      (k == 0 ? r.out : r.err).append(chunk, static_cast<std::size_t>(n));
    }
  }
  int status = 0;
  pid_t ended = 0;
  // The end of the output comes slightly before the process can be reaped, hence the short
  // polling. The waitpid stands before the time check, so even after the deadline it runs once and
  // an ended process still gives its status.
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Still running at the deadline: it is killed and then reaped with a blocking wait, so that no
  // process outlives the test, and r.status keeps its -1.
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    r.status = WEXITSTATUS(status);
  }
  close(out[0]);
  close(err[0]);
  return r;
}

// Returns the lines that contain `kind` anywhere, without their '\n' but with a '\r' if there is
// one. A last line without a line end counts too: `end` is then npos, and substr cuts the
// excessive length at the end of the text.
std::vector<std::string> lines_with(const std::string& text, const std::string& kind) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.find(kind) != std::string::npos) found.push_back(line);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return found;
}

// The fixed start makes the times in the output predictable, 120000.000 for the first update, and
// --no-wait spares the tests the real time between updates.
const std::vector<std::string> kQuick = {"--start", "2026-12-20T12:00:00Z", "--no-wait"};

std::vector<std::string> quick(std::vector<std::string> args) {
  args.insert(args.end(), kQuick.begin(), kQuick.end());
  return args;
}

// Values that no run can use: exit status 2, and a message that names the option, the value
// and what is allowed.
TEST(SimOptions, RefusedWithTheValueAndTheRange) {
  // Besides plain range errors, the list holds what number parsing lets through or trips over: nan
  // and inf, which strtod reads as numbers, values too large for 64 bits, the empty string, and
  // dates of the right form that do not exist, such as 30 February. `says` is only a part of the
  // message, so the wording around it may change.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--speed", "-3"}, "--speed: -3 is not in 0 to 2000"},
      {{"--lat", "50N"}, "--lat: not a number: 50N"},
      {{"--lat", "nan"}, "--lat: not a number: nan"},
      {{"--lon", "181"}, "--lon: 181 is not in -180 to 180 degrees"},
      {{"--course", "inf"}, "not a number: inf"},
      {{"--altitude", ""}, "--altitude: not a number"},
      {{"--altitude", "1e20"}, "is not in -1000 to 100000 metres"},
      {{"--rate", "inf"}, "--rate: not a number: inf"},
      {{"--rate", "1e-300"}, "--rate: 1e-300 is not in 0.01 to 100 Hz"},
      {{"--count", "99999999999999999999"}, "not a whole number from 0 to 1000000000"},
      {{"--duration", "1e19"}, "--duration: 1e19 is not in 0 to 1e+08 seconds"},
      {{"--start", "2026-12-20T12:00:00.5e999Z"}, "expected now or YYYY-MM-DDTHH:MM:SS[.sss]Z"},
      {{"--start", "1999-12-31T23:59:59Z"}, "is not in 2000-01-01T00:00:00Z to 2099"},
      {{"--outage", "5"}, "expected START+DURATION"},
      {{"--waypoint", "91,0", "--waypoint", "0,0"}, "latitude 91 is not in -90 to 90"},
      {{"--waypoint", "50,36"}, "a route needs two points at least"},
      {{"--mask", "90"}, "--mask: 90 is not in 0 to 89 degrees"},
      {{"--constellations", "gps,compass"}, "compass not in"},
      {{"--nmea", "3.0"}, "--nmea"},
      {{"--tcp", "99999"}, "--tcp: expected [HOST:]PORT with a port of 0 to 65535: 99999"},
      {{"--udp", "127.0.0.1:65536"}, "--udp: expected HOST:PORT with a port of 1 to 65535"},
      {{"--udp", "127.0.0.1:0"}, "--udp: expected HOST:PORT with a port of 1 to 65535"},
      {{"--tcp", "-1"}, "--tcp: expected [HOST:]PORT"},
      {{"--tcp", ":"}, "--tcp: expected [HOST:]PORT"},
      {{"--udp", "1.2.3.4.5:80"}, "--udp: the host 1.2.3.4.5 of 1.2.3.4.5:80 is none"},
      {{"--start", "2026-02-30T00:00:00Z"},
       "--start: 2026-02-30T00:00:00Z is no time of the calendar"},
      {{"--start", "2026-06-01T12:00:61Z"}, "is no time of the calendar"},
      {{"--seed", ""}, "--seed: not a whole number from 0 to 4294967295"},
      {{"--seed", "-1"}, "--seed: not a whole number"},
      {{"--sentences", "RMC,XTE"}, "not a kind of the receiver's sentences: XTE"},
      {{"--sentences", "VDM"}, "the instruments' come from --instruments"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--no-wait");
    // quick() adds a --start of its own, which would compete with the one being tested, so those
    // cases get --no-wait alone.
    if (c.args.front() != "--start") args = quick(c.args);
    const Result r = run_sim(args);
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The refusal has to come before the first sentence, so that whatever reads the output never
    // sees part of a run that was turned down.
    EXPECT_TRUE(r.out.empty());
  }
}

// A run covers 0 to its duration inclusive, at instants rounded to the millisecond.
TEST(SimRun, UpdatesAndTheirInstants) {
  // With an update each second, a duration of 2 takes in the instants 0, 1 and 2, hence 3 updates.
  // A duration of 0.5 ends before the instant 1 and leaves only the one at 0.
  EXPECT_EQ(lines_with(run_sim(quick({"--duration", "2"})).out, "RMC,").size(), 3u);
  EXPECT_EQ(lines_with(run_sim(quick({"--duration", "0.5"})).out, "RMC,").size(), 1u);
  EXPECT_EQ(lines_with(run_sim(quick({"--count", "4"})).out, "RMC,").size(), 4u);

  const auto ten = lines_with(run_sim(quick({"--rate", "10", "--count", "21"})).out, "RMC,");
  ASSERT_EQ(ten.size(), 21u);
  for (std::size_t k = 0; k < ten.size(); ++k) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d.%03d,", static_cast<int>(k / 10),
                  static_cast<int>(k % 10 * 100));
    // In "$GNRMC,120001.300," the seconds start at index 11, and 7 characters reach through the
    // comma. Update 13 at 10 Hz is thus expected as "01.300,", and the comma proves that there are
    // exactly three decimals.
    EXPECT_EQ(ten[k].substr(11, 7), expected) << ten[k];
  }
  // Updates are 10 ms apart here, so a time cut to fewer than two decimals would show up as a
  // repeat. The 10 characters from index 7 are the whole hhmmss.sss.
  const auto hundred = lines_with(run_sim(quick({"--rate", "100", "--count", "300"})).out, "GGA,");
  ASSERT_EQ(hundred.size(), 300u);
  for (std::size_t k = 1; k < hundred.size(); ++k) {
    EXPECT_NE(hundred[k].substr(7, 10), hundred[k - 1].substr(7, 10)) << "no time twice";
  }
}

// What the run writes: the kinds asked for, conformant text, and no fix without satellites.
TEST(SimRun, SentencesAndTheFix) {
  const Result all = run_sim(quick({"--count", "1", "--sentences", "GGA,GNS,GLL,ZDA,GST"}));
  EXPECT_EQ(all.status, 0) << all.err;
  const char* kinds[] = {"GGA,", "GNS,", "GLL,", "ZDA,", "GST,"};
  for (const char* kind : kinds) EXPECT_EQ(lines_with(all.out, kind).size(), 1u) << kind;
  EXPECT_TRUE(lines_with(all.out, "RMC,").empty());

  // A mask of 89 degrees leaves only the last degree around the zenith, and with a single
  // constellation no satellite is expected there, so this run has no fix.
  const Result masked = run_sim(quick({"--count", "1", "--constellations", "gps", "--mask", "89"}));
  const auto gga = lines_with(masked.out, "GGA,");
  ASSERT_EQ(gga.size(), 1u);
  // After the time, the latitude, its hemisphere, the longitude and its hemisphere are all empty,
  // which puts five commas in a row before the quality 0.
  EXPECT_NE(gga[0].find(",,,,,0,"), std::string::npos) << "no position, quality 0: " << gga[0];
  EXPECT_NE(lines_with(masked.out, "RMC,").at(0).find(",V,"), std::string::npos);
}

// Outputs that fail end the run with a message; TCP says where it listens.
TEST(SimRun, OutputsAndTheirErrors) {
  // /dev/full accepts the open and fails each write with "no space left", so this tests an error
  // in the middle of a run, while the next case fails at the open. Both give status 1, apart from
  // the 2 of refused options.
  const Result full = run_sim(quick({"--count", "100", "--output", "/dev/full"}));
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;

  const Result missing = run_sim(quick({"--count", "1", "--output", "/nonexistent/dir/x.nmea"}));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

  // A reader that goes: the run ends, not five minutes later.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // The read end must be closed before the spawn. The child would otherwise inherit it and be a
  // reader of its own pipe, and its writes would not fail.
  close(p[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = NMEA_SIM_PATH, rate = "--rate", ten = "10";
  char* argv[] = {path.data(), rate.data(), ten.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(p[1]);
  int status = 0;
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // If the loop above has already reaped the child, this call returns -1, not 0, and leaves
  // `status` as it was. Only a child that is still running after the 5 seconds enters the branch.
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "still running after its reader went";
  }
  // An ordinary exit with 1 is required, so a death by SIGPIPE, which is the default for a write
  // to a broken pipe, does not pass.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);

  // Port 0 lets the system choose a free port, so the test cannot collide with another server. The
  // message is then the only way to learn the port.
  const Result tcp = run_sim(quick({"--count", "1", "--tcp", "127.0.0.1:0"}));
  EXPECT_EQ(tcp.status, 0);
  EXPECT_NE(tcp.err.find("serving TCP on 127.0.0.1:"), std::string::npos) << tcp.err;
}

// A TCP client that never reads is dropped once far behind, and the one that reads gets every
// update, at 100 Hz.
TEST(SimRun, AClientThatDoesNotReadHoldsNobodyUp) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // 300 updates at 100 Hz take about 3 seconds of real time, which a client needs in order to fall
  // behind. --wait-for-client holds the run until someone connects, so that the reader does not
  // miss its beginning.
  std::vector<std::string> all = {NMEA_SIM_PATH, "--count", "300",         "--rate",
                                  "100",         "--tcp",   "127.0.0.1:0", "--wait-for-client"};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  std::string said;
  for (int i = 0; i < 50 && said.find("127.0.0.1:") == std::string::npos; ++i) {
    pollfd ready = {err[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(err[0], chunk, sizeof chunk);
    if (n > 0) said.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t at = said.find("127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << said;
  const int port = std::atoi(said.c_str() + at + 10);
  const auto connect_to = [&](int receive_buffer) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The buffer size is set before connect because TCP settles its window scaling then. A small
    // buffer makes the unread data back up into the simulator sooner.
    if (receive_buffer > 0)
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
  };
  // The reader connects first, since its arrival may start the run and it is the client whose
  // updates are counted.
  const int reader = connect_to(0);
  const int idle = connect_to(4096);
  std::string got;
  const auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    pollfd ready = {reader, POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char chunk[65536];
    const ssize_t n = read(reader, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The margin of 5 updates stands for 50 ms at this rate, for what may pass while the reader is
  // being taken on.
  EXPECT_GE(lines_with(got, "RMC,").size(), 295u) << "the reader gets (nearly) every update";
  std::size_t idle_got = 0;
  char chunk[65536];
  // Takes what the kernel still holds for the idle client, without blocking: the loop stops when
  // nothing is left or the connection has ended.
  for (ssize_t n; (n = recv(idle, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
    idle_got += static_cast<std::size_t>(n);
  EXPECT_LT(idle_got, got.size() / 2) << "the idle client was dropped";
  close(reader);
  close(idle);
  close(err[0]);
}

// A replayed log keeps its own timing, 10 times faster here: each epoch comes within half the
// 100 ms between epochs of its place (a loaded machine, or the sanitizers, delay a process by
// some milliseconds; a replay that did not pace its epochs would be off by up to 1.7 s).
// Out of file descriptors, with clients waiting to be taken, the server does not spin: it
// leaves the listener alone for a second at a time. A coarse check of the processor time the
// process took over four seconds, with a margin that load cannot break (spinning takes all four).
TEST(SimRun, OutOfDescriptorsItDoesNotSpin) {
  const int port = nmea_test::free_port();
  // The limit of 16 descriptors is set in the shell and inherited. Through exec the simulator
  // replaces the shell and keeps its process id, so sim.pid() measures the simulator and not bash.
  const std::string command = "ulimit -n 16; exec " + std::string(NMEA_SIM_PATH) +
                              " --tcp 127.0.0.1:" + std::to_string(port) +
                              " --rate 1 --output /dev/null";
  nmea_test::Child sim({"bash", "-c", command}, -1, open("/dev/null", O_WRONLY));
  ASSERT_TRUE(nmea_test::wait_for_port(port, sim, std::chrono::seconds(20)));
  std::vector<int> clients;
  for (int i = 0; i < 30; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel can complete a connection before the server accepts it. The clients beyond the
    // limit therefore wait in the queue and keep the listener readable, which would wake a plain
    // poll loop again and again.
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    clients.push_back(fd);
  }
  // The simulator's processor time (utime + stime, clock ticks) from its /proc/PID/stat.
  const auto ticks = [&]() -> long {
    std::ifstream stat("/proc/" + std::to_string(sim.pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the command's name in parentheses and may itself hold spaces or a ')',
    // so counting starts after the last ')'. The +2 skips it and a space, which puts the first
    // word read at field 3; fields 14 and 15 are the two times.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
  };
  const long before = ticks();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const long used = ticks() - before;
  for (const int fd : clients) close(fd);
  EXPECT_TRUE(sim.running());
  // The bound is one second's worth of ticks. At 100 ticks a second that is 100, where spinning
  // for the four seconds would use about 400.
  EXPECT_LT(used, sysconf(_SC_CLK_TCK)) << "processor time over 4 s, in clock ticks";
}

// A timed GPX track runs on its own times unless --start moves it; "now" starts on a whole
// second.
TEST(SimRun, ATimedTrackIsItsOwnClock) {
  const std::string path = testing::TempDir() + "nmeakit-clock.gpx";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the simulator opens it.
  std::ofstream(path) << "<gpx><trk><trkseg>"
                         "<trkpt lat='50' lon='36'><time>2026-03-01T08:30:00Z</time></trkpt>"
                         "<trkpt lat='50.001' lon='36'><time>2026-03-01T08:30:20Z</time></trkpt>"
                         "</trkseg></trk></gpx>";
  // quick() is not used here, since its --start would override the track's own times, the very
  // thing tested.
  const Result own = run_sim({"--route", path, "--count", "1", "--no-wait", "--sentences", "RMC"});
  EXPECT_EQ(own.out.substr(0, 18), "$GNRMC,083000.000,") << own.out;
  EXPECT_NE(own.out.find(",010326,"), std::string::npos) << own.out;
  const Result moved = run_sim({"--route", path, "--count", "1", "--no-wait", "--sentences", "RMC",
                                "--start", "2026-06-01T12:00:00Z"});
  EXPECT_EQ(moved.out.substr(0, 18), "$GNRMC,120000.000,") << moved.out;
  const Result now = run_sim({"--count", "1", "--no-wait", "--sentences", "RMC"});
  ASSERT_GT(now.out.size(), 18u);
  EXPECT_EQ(now.out.substr(13, 5), ".000,") << "on a whole second: " << now.out;
}

// What real receivers do: no fix before the first, a delay to reacquire after an outage, a text
// and the datum, and a word where the updates do not fit the serial link.
TEST(SimRun, FirstFixReacquisitionTextDatumAndTheLink) {
  // Lists the seconds field of each GGA that has a position. An ",E," counts only before the
  // line's end, or a sentence without a fix would borrow that of a later one. This needs an
  // eastern longitude and a run that stays within one minute.
  const auto fixes = [](const std::string& out) {
    std::vector<int> seconds;
    for (std::size_t at = out.find("GGA,"); at != std::string::npos;
         at = out.find("GGA,", at + 1)) {
      const std::size_t quality = out.find(",E,", at);
      if (quality != std::string::npos && quality < out.find('\n', at)) {
        seconds.push_back(std::stoi(out.substr(at + 8, 2)));
      }
    }
    return seconds;
  };
  const Result first = run_sim({"--count", "15", "--no-wait", "--start", "2026-06-01T12:00:00Z",
                                "--sentences", "GGA", "--first-fix", "10"});
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(fixes(first.out), (std::vector<int>{10, 11, 12, 13, 14}));
  // The outage covers the seconds 5 to 9. The signals are back at 10, and 4 seconds of
  // reacquisition put the next fix at 14.
  const Result back = run_sim({"--count", "20", "--no-wait", "--start", "2026-06-01T12:00:00Z",
                               "--sentences", "GGA", "--outage", "5+5", "--reacquisition", "4"});
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(fixes(back.out), (std::vector<int>{0, 1, 2, 3, 4, 14, 15, 16, 17, 18, 19}));
  // The text comes once and first, although two updates are asked for and DTM is named before it.
  // Its checksum 1F covers the version text too, so a new version can call for a new checksum
  // here.
  const Result text = run_sim(
      {"--count", "2", "--no-wait", "--start", "2026-06-01T12:00:00Z", "--sentences", "DTM,TXT"});
  EXPECT_EQ(text.out, "$GNTXT,01,01,02,nmea-sim " NMEAKIT_VERSION_TEXT
                      "*1F\r\n"
                      "$GNDTM,W84,,0.0000,N,0.0000,E,0.000,W84*71\r\n"
                      "$GNDTM,W84,,0.0000,N,0.0000,E,0.000,W84*71\r\n");
  // With the usual 10 bits to a character, 4800 baud carries 480 characters a second and 115200
  // carries 11520. Too much text for the link earns a message but does not fail the run, hence the
  // status 0.
  const Result slow = run_sim({"--count", "2", "--no-wait", "--start", "2026-06-01T12:00:00Z",
                               "--signals", "--baud", "4800"});
  EXPECT_EQ(slow.status, 0);
  EXPECT_NE(slow.err.find("at 4800 baud, longer than the 1.00 s between updates"),
            std::string::npos)
      << slow.err;
  const Result fast = run_sim({"--count", "2", "--no-wait", "--start", "2026-06-01T12:00:00Z",
                               "--signals", "--baud", "115200"});
  EXPECT_EQ(fast.err, "");
}

// The replay's schedule, exactly: the log's gaps over the speed factor, each cut to --max-gap,
// and a loop's rounds at the log's pace.
TEST(SimReplay, ScheduleOfALogsGaps) {
  // The arguments after the epochs are the speed factor, the longest gap, where 0 means no limit,
  // and the number of rounds. The gap of 74225 s stands for a long pause in a log: cut to 5, it
  // moves the third epoch from 74226 to 6.
  const std::vector<nmea_sim::Epoch> epochs = {{0, "a"}, {1, "b"}, {74226, "c"}, {74227, "d"}};
  EXPECT_EQ(nmea_sim::schedule(epochs, 1, 0, 1), (std::vector<double>{0, 1, 74226, 74227}));
  EXPECT_EQ(nmea_sim::schedule(epochs, 2, 0, 1), (std::vector<double>{0, 0.5, 37113, 37113.5}));
  EXPECT_EQ(nmea_sim::schedule(epochs, 1, 5, 1), (std::vector<double>{0, 1, 6, 7}));
  // Two rounds: a round lasts the (cut) log and one mean step more.
  const std::vector<double> two = nmea_sim::schedule(epochs, 1, 5, 2);
  // The cut log lasts 7 s over 3 gaps, a mean step of 2.333 s. The second round therefore starts
  // at 9.333 and not at 7, where its first epoch would coincide with the last of the round before.
  const double step = 7.0 / 3;
  const std::vector<double> expected = {0, 1, 6, 7, 7 + step, 8 + step, 13 + step, 14 + step};
  ASSERT_EQ(two.size(), expected.size());
  for (std::size_t i = 0; i < two.size(); ++i) EXPECT_NEAR(two[i], expected[i], 1e-9) << i;
}

// --faithful sends the log's own bytes: comments, line ends, a last line without one.
TEST(SimReplay, FaithfulKeepsEveryByte) {
  // The log mixes "\r\n", a bare "\n", an empty line and "\r\r\n", and its last sentence has no
  // line end, so rewriting the line ends in any uniform way would change the bytes.
  const std::string log =
      "# header\r\n$GPGGA,120000.00,,,,,0,00,,,M,,M,,*4B\n\n"
      "$GPGGA,120001.00,,,,,0,00,,,M,,M,,*4A\r\r\n# note\n$GPHDT,1.0,T*34";
  const auto epochs = nmea_sim::epochs_of(log, true);
  std::string sent;
  for (const auto& e : epochs) sent += e.sentences;
  EXPECT_EQ(sent, log);
  // Only the two GGA times make epochs. The comments, the empty line and the HDT, which carries no
  // time, have to travel within one of them, or the joined text would differ from the log.
  ASSERT_EQ(epochs.size(), 2u);
  EXPECT_EQ(epochs[1].offset, 1);
  const std::string path = testing::TempDir() + "nmeakit-faithful.nmea";
  std::ofstream(path, std::ios::binary) << log;
  const Result r = run_sim({"replay", path, "--faithful", "--no-wait"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, log);
  std::ofstream(path, std::ios::binary) << "# only a comment\n";
  const Result empty = run_sim({"replay", path, "--no-wait"});
  EXPECT_EQ(empty.status, 2) << "as a GPX file of no points";
  EXPECT_NE(empty.err.find("no sentences to replay"), std::string::npos) << empty.err;
}

// One coarse check of real time, with a margin that load does not break; the schedule itself
// is tested exactly above.
TEST(SimReplay, KeepsTheLogsTiming) {
  const std::string log = std::string(NMEA_TEST_DATA_DIR) + "/bu353-glonass.log";
  const std::vector<std::string> args = {NMEA_SIM_PATH, "replay", log, "--speed-factor", "10"};
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> all = args;
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // When each GGA arrives, against its time in the log.
  std::vector<std::pair<double, std::string>> arrivals;
  std::string pending;
  const auto begin = Clock::now();
  while (Clock::now() < begin + std::chrono::seconds(20)) {
    pollfd ready = {out[0], POLLIN, 0};
    if (poll(&ready, 1, 200) <= 0) continue;
    char chunk[4096];
    const ssize_t n = read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    // The time is taken once for each read, so sentences that arrive together share it. The clock
    // starts after the spawn, but only differences from the first arrival are used later.
    const double at = std::chrono::duration<double>(Clock::now() - begin).count();
    pending.append(chunk, static_cast<std::size_t>(n));
    // Only complete lines are taken out; the start of a line cut off by the read stays in
    // `pending` until the rest arrives.
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      const std::string line = pending.substr(0, nl);
      // Comparing from index 3 skips the '$' and the two-letter talker, so GGA counts from GP, GN
      // or another system. The length check ensures that the 10 characters of time are there.
      if (line.size() > 16 && line.compare(3, 4, "GGA,") == 0)
        arrivals.emplace_back(at, line.substr(7, 10));
    }
  }
  close(out[0]);
  int status = 0;
  // Reached at the end of the output or after 20 seconds. A child that has not ended yet is
  // killed, and its exit status is not judged, as this test is about the times alone.
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // Without enough epochs, the largest deviation below would be small for want of data and the
  // test would pass having shown nothing.
  ASSERT_GT(arrivals.size(), 15u);
  // Turns hhmmss.ss into seconds of the day, so the log must not cross midnight. If the fraction
  // is short and a comma follows it, stod stops there.
  const auto seconds_of = [](const std::string& t) {
    return std::stod(t.substr(0, 2)) * 3600 + std::stod(t.substr(2, 2)) * 60 +
           std::stod(t.substr(4));
  };
  const double t0 = seconds_of(arrivals.front().second), a0 = arrivals.front().first;
  double worst = 0;
  for (const auto& [at, time] : arrivals) {
    // An epoch 10 s after the first in the log is due 1 s after the first arrival; coming at 1.02
    // s, it is 0.02 s off. Measuring from the first arrival leaves out the time the process takes
    // to start.
    worst = std::max(worst, std::fabs((at - a0) - (seconds_of(time) - t0) / 10));
  }
  EXPECT_LT(worst, 0.5) << "seconds off the log's pace";
  std::printf("replay: %zu epochs, at most %.1f ms off the log's pace\n", arrivals.size(),
              worst * 1000);
}

}  // namespace
