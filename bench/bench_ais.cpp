// AIS: a type 1 position report, framing included, and gpsd's AIS sample through the line
// reader into the table of vessels, beside gpsdecode run as a process on the same text in the
// same run (where it is installed). ns_per_message counts the messages decoded.
#include <benchmark/benchmark.h>
#include <nmea/ais.h>
#include <nmea/lines.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

extern char** environ;

namespace {

const char kType1[] = "!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0*4A\r\n";

const std::string& sample() {
  static const std::string text = [] {
    std::ifstream in(std::string(NMEA_BENCH_DATA) + "/ais/sample.aivdm", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }();
  return text;
}

// The messages of gpsd's sample (gpsdecode reports 97 of them: it holds five type 24 parts A
// for their parts B).
constexpr int kSampleMessages = 102;

std::string repeated(int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += sample();
  return text;
}

void per_message(benchmark::State& state, double messages) {
  state.counters["ns_per_message"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * messages,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void take_vessel(void* context, const nmea_line* line) {
  if (line->ais != nullptr) {
    nmea_ais_vessels_take(static_cast<nmea_ais_vessels*>(context), line->ais, 0);
  }
}

// One type 1 sentence framed, checksummed, reassembled and decoded.
void ais_type1_sentence(benchmark::State& state) {
  auto ais = std::make_unique<nmea_ais_reader>();
  nmea_reader reader;
  nmea_reader_init(&reader, 0);
  nmea_reader_use_ais(&reader, ais.get());
  int heard = 0;
  const auto count = [](void* context, const nmea_line* line) {
    if (line->ais != nullptr) ++*static_cast<int*>(context);
  };
  for (auto _ : state) {
    nmea_reader_feed_lines(&reader, kType1, sizeof kType1 - 1, count, &heard);
    benchmark::DoNotOptimize(heard);
  }
  if (heard != state.iterations()) state.SkipWithError("a type 1 report not decoded");
  per_message(state, 1);
}
BENCHMARK(ais_type1_sentence);

// The payload alone.
void ais_decode_type1(benchmark::State& state) {
  static const char payload[] = "15RTgt0PAso;90TKcjM8h6g208CQ";
  nmea_ais m;
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmea_ais_decode(payload, sizeof payload - 1, 0, &m));
    benchmark::ClobberMemory();
  }
  per_message(state, 1);
}
BENCHMARK(ais_decode_type1);

// The sample repeated range(0) times through the line reader into the table of vessels.
void ais_sample_nmeakit(benchmark::State& state) {
  const std::string text = repeated(static_cast<int>(state.range(0)));
  auto ais = std::make_unique<nmea_ais_reader>();
  auto vessels = std::make_unique<nmea_ais_vessels>();
  nmea_ais_vessels_init(vessels.get());
  int messages = 0;
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_use_ais(&reader, ais.get());
    nmea_reader_feed_lines(&reader, text.data(), static_cast<int>(text.size()), take_vessel,
                           vessels.get());
    messages = ais->messages;
  }
  if (messages != kSampleMessages * state.range(0)) {
    state.SkipWithError(("messages lost: " + std::to_string(messages)).c_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  per_message(state, static_cast<double>(kSampleMessages * state.range(0)));
}
BENCHMARK(ais_sample_nmeakit)->Arg(1)->Arg(100);

// gpsdecode -u -c as a process reading the same text from a file, its output discarded.
void ais_sample_gpsdecode(benchmark::State& state) {
  char path[] = "/tmp/nmea_bench_aisXXXXXX";
  const int fd = mkstemp(path);
  const std::string text = repeated(static_cast<int>(state.range(0)));
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, path, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "gpsdecode", u[] = "-u", c[] = "-c";
  char* argv[] = {program, u, c, nullptr};
  for (auto _ : state) {
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("gpsdecode is not installed or failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  unlink(path);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  per_message(state, static_cast<double>(kSampleMessages * state.range(0)));
}
BENCHMARK(ais_sample_gpsdecode)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
