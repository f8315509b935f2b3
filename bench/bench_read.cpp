// Reading back: the demonstration batch (five sentences, checksums verified, merged into a
// state) through the whole-text entry, and a real receiver's log through the stream reader.
#include <benchmark/benchmark.h>
#include <nmea/nmea.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "states.h"

namespace {

void read_demonstration_batch(benchmark::State& state) {
  const nmea_info demo = nmea_test::demo_state();
  char batch[1024];
  const int n = nmea_generate(batch, sizeof batch, &demo, NMEA_MASK_ALL);
  nmea_info info = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmea_parse_text(batch, n, &info, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(read_demonstration_batch);

void read_log_as_a_stream(benchmark::State& state) {
  std::ifstream in(NMEA_BENCH_LOG, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  nmea_info info = {};
  int sentences = 0;
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    sentences = nmea_reader_feed(&reader, log.data(), static_cast<int>(log.size()), &info);
    benchmark::DoNotOptimize(sentences);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(log.size()));
  state.counters["sentences"] = sentences;
  state.counters["ns_per_sentence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * sentences,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(read_log_as_a_stream);

// Hostile texts of 1 MiB, through the whole-text entry and the stream reader into nmea_info,
// and into nmea_gnss: every scan is bounded, so each reads in one pass (before, 1 MiB of "$"
// took 5.5 s through nmea_parse_text). Their rates against the logs' (read_logs) are the
// measure: a text made to be slow is read at least half as fast as real ones.
std::string hostile_text(int which) {
  constexpr std::size_t kSize = 1 << 20;
  std::string text;
  const auto repeat = [&](const std::string& unit) {
    while (text.size() < kSize) text += unit;
    text.resize(kSize);
  };
  switch (which) {
    case 0: repeat("$"); break;  // "$" storm
    case 1:
      text = "$GPGGA,1";
      repeat("\r");
      break;                                                             // CR storm
    case 2: repeat("$GPGGA,123519,4807.038,N,01131.000,E,1,08"); break;  // no line end
    case 3: repeat("$GPGGA,1*00\n"); break;                              // short invalid sentences
    case 4:
      text = "$";
      repeat("x");
      break;                      // one endless sentence
    case 5: repeat("$*"); break;  // "$*" storm: the shortest sentences that frame
    case 7: repeat("\\"); break;  // "\\" storm: empty TAG blocks, each without a sentence
    case 8: repeat("\\s:x*00\\$GPGGA,1*00\n"); break;  // bad TAG blocks before bad sentences
    case 9: repeat("!\n"); break;                      // "!" storm: the shortest encapsulated lines
    case 10:
      text = "\\s:";
      repeat("a");
      break;  // one endless TAG block
    case 11:  // TAG blocks of a thousand parameters, each line too long
      for (int i = 0; text.size() < kSize; ++i) {
        text += "\\";
        for (int k = 0; k < 1000; ++k) text += "a:" + std::to_string(k) + ",";
        text += "*00\\!AIVDM,1,1,,A,1,0*00\n";
      }
      text.resize(kSize);
      break;
    case 12: repeat("\\\n"); break;                       // TAG blocks cut by their line ends
    case 13: repeat(std::string("UdPbC\0\\", 7)); break;  // datagram headers in a stream
    case 6:  // GSA churn: twelve new used satellites each time, none in view
      for (unsigned k = 0; text.size() < kSize; ++k) {
        std::string body = "$GNGSA,A,3";
        for (unsigned i = 0; i < 12; ++i) body += "," + std::to_string(1 + (k * 37 + i * 7) % 96);
        body += ",1.0,1.0,1.0";
        unsigned crc = 0;
        for (std::size_t i = 1; i < body.size(); ++i) crc ^= static_cast<unsigned char>(body[i]);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", crc);
        text += body + tail;
      }
      break;
  }
  return text;
}

void read_hostile_text(benchmark::State& state) {
  const std::string text = hostile_text(static_cast<int>(state.range(0)));
  nmea_info info = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(nmea_parse_text(text.data(), static_cast<int>(text.size()), &info, 0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(read_hostile_text)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void read_hostile_text_into_gnss(benchmark::State& state) {
  const std::string text = hostile_text(static_cast<int>(state.range(0)));
  auto g = std::make_unique<nmea_gnss>();
  nmea_gnss_init(g.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        nmea_gnss_parse_text(text.data(), static_cast<int>(text.size()), g.get(), 0));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(read_hostile_text_into_gnss)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void read_hostile_stream(benchmark::State& state) {
  const std::string text = hostile_text(static_cast<int>(state.range(0)));
  nmea_info info = {};
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    benchmark::DoNotOptimize(
        nmea_reader_feed(&reader, text.data(), static_cast<int>(text.size()), &info));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(read_hostile_stream)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Every line handed to a program, TAG blocks read: the hostile texts above, and those made for
// lines (7 to 13).
void read_hostile_lines(benchmark::State& state) {
  const std::string text = hostile_text(static_cast<int>(state.range(0)));
  auto tags = std::make_unique<nmea_tag_state>();
  long lines = 0;
  for (auto _ : state) {
    nmea_reader reader;
    nmea_reader_init(&reader, 0);
    nmea_reader_use_tags(&reader, tags.get());
    nmea_reader_feed_lines(
        &reader, text.data(), static_cast<int>(text.size()),
        [](void* context, const nmea_line*) { ++*static_cast<long*>(context); }, &lines);
  }
  benchmark::DoNotOptimize(lines);
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(read_hostile_lines)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

}  // namespace
