// nmea-decode: NMEA 0183 logs and live feeds (files, standard input, TCP, UDP and IEC
// 61162-450 datagrams, serial devices) read through nmeakit and written as gpsd's JSON, CSV,
// GPX, GeoJSON, filtered NMEA, counts, or a check against one version's rules.
#include <nmea/write.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats.h"
#include "inputs.h"
#include "output.h"

namespace nmea_decode {
namespace {

// Set from the signal handler and polled between reads and between inputs, so a run stops after
// the chunk in hand and still writes its epilogue.
std::atomic<bool> stop_requested{false};
void request_stop(int) { stop_requested = true; }

// Bytes and lines read so far by every input, for the progress shown.
std::atomic<unsigned long long> bytes_read{0}, lines_read{0};

// One Run serves all the workers. The settings, inputs and limits are fixed before any thread
// starts and are read without a lock; the two flags are atomic because they change while threads
// run.
struct Run {
  Settings settings;
  std::vector<std::string> inputs;
  int jobs = 1;
  int baud = 4800;
  long long max_lines = -1;
  Shared shared;
  std::atomic<bool> failed{false};
  // Tells the workers to leave their read loops, since nobody will take their output.
  std::atomic<bool> reader_gone{false};
};

// Counts the lines for --lines and the progress, around the format's sink.
class Counting : public Sink {
 public:
  Needs needs() const override { return inner_.needs(); }
  // The default of -1 means no limit, as line() counts down only from above zero.
  Counting(Sink& inner, long long max_lines) : inner_(inner), left_(max_lines) {}
  void line(Decoder& d, const nmea_line& l) override {
    inner_.line(d, l);
    ++lines_;
    if (left_ > 0 && --left_ == 0) d.stop();
  }
  void sentence(Decoder& d, const nmea_line& l) override { inner_.sentence(d, l); }
  void ais(Decoder& d, const nmea_line& l, const nmea_ais& m) override { inner_.ais(d, l, m); }
  void epoch(Decoder& d) override { inner_.epoch(d); }
  void finish(Decoder& d) override { inner_.finish(d); }
  // Hands over the count since the last call and starts again from 0, so adding it to lines_read
  // after each chunk counts no line twice.
  unsigned long long take_lines() { return std::exchange(lines_, 0); }

 private:
  Sink& inner_;
  long long left_;
  unsigned long long lines_ = 0;
};

constexpr std::size_t kChunk = 1 << 20;  // bytes read at once

void complain(const std::string& what) { std::fprintf(stderr, "nmea-decode: %s\n", what.c_str()); }

// Reads one input into `out`: false where it could not be read (said on standard error).
void decode(Run& run, const std::string& name, Output& out, long long& features) {
  // The decoder reports to counting, which passes everything on to the sink, which writes to out.
  // Only InputError is caught here: ReaderGone and OutputError concern the output, not this input,
  // and go up to the caller.
  try {
    std::unique_ptr<Source> source = open_source(name, run.baud);
    std::unique_ptr<Sink> sink = make_sink(run.settings, out, run.shared, features);
    Counting counting(*sink, run.max_lines);
    Decoder decoder(name, counting, run.settings.read_options);
    const std::unique_ptr<char[]> buffer(new char[kChunk]);  // not zeroed: it is read into
    while (!stop_requested && !decoder.stopped() && !run.reader_gone) {
      const long n = source->read(buffer.get(), kChunk);
      if (n <= 0) break;
      // A datagram is handed over whole, so its bounds are kept, while a stream's chunk ends
      // wherever the read did, even inside a line.
      if (source->datagrams()) {
        decoder.feed_datagram(buffer.get(), static_cast<int>(n));
        out.flush();  // a live feed's reports as they come
      } else {
        decoder.feed(buffer.get(), static_cast<int>(n));
      }
      bytes_read += static_cast<unsigned long long>(n);
      lines_read += counting.take_lines();
    }
    // Called after a stop too, not just at the end of the input.
    decoder.finish();
  } catch (const InputError& e) {
    complain(e.what());
    run.failed = true;
  }
}

// The progress on standard error, while the inputs are files and standard error a terminal.
class Progress {
 public:
  explicit Progress(unsigned long long total) : total_(total) {
    // The thread starts in the body, once the mutex, the condition and done_ that it uses have
    // been made.
    thread_ = std::thread([this] { show(); });
  }
  ~Progress() {
    {
      // Setting done_ under the mutex keeps show() from testing it just before the change and then
      // sleeping through the notification.
      const std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::fputs("\r\033[K", stderr);
  }

 private:
  void show() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> hold(mutex_);
    // wait_for returns the predicate: false after 250 ms, which draws the line again, and true
    // once done_ is set, which ends the loop. The lock is released during the wait, so the
    // destructor can take it.
    while (!wake_.wait_for(hold, std::chrono::milliseconds(250), [this] { return done_; })) {
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double mb = static_cast<double>(bytes_read) / 1e6;
      std::fprintf(stderr, "\r\033[K%.1f of %.1f MB, %llu lines, %.0f MB/s", mb,
                   static_cast<double>(total_) / 1e6, static_cast<unsigned long long>(lines_read),
                   seconds > 0 ? mb / seconds : 0.0);
    }
  }
  unsigned long long total_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// Copies a finished input's output (a temporary file) to standard output.
void copy_out(int from, Output& out) {
  // The worker wrote through this same descriptor, so its offset stands at the end and must go
  // back to the start before reading.
  if (lseek(from, 0, SEEK_SET) != 0)
    throw OutputError(std::string("cannot read a temporary file: ") + std::strerror(errno));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw OutputError(std::string("cannot read a temporary file: ") + std::strerror(errno));
    if (n == 0) return;
    out.put(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

// Several inputs at once: each into a temporary file of its own, copied out in order as soon
// as it and those before it are done, so that memory stays constant and the order holds.
void decode_in_parallel(Run& run, Output& out) {
  const std::size_t n = run.inputs.size();
  // A worker fills in its Job and sets done under the mutex. Once the main thread has seen done,
  // it alone uses file and features.
  struct Job {
    std::FILE* file = nullptr;
    long long features = 0;
    bool done = false;
  };
  // Sized once and not resized afterwards, because the workers hold references to its elements.
  std::vector<Job> jobs(n);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < run.jobs; ++w) {
    workers.emplace_back([&] {
      // next++ gives each index to one worker, and an index of n or more ends the thread. With 3
      // inputs and 2 jobs, whichever worker is free first takes index 2.
      for (std::size_t i; (i = next++) < n;) {
        Job& job = jobs[i];
        job.file = std::tmpfile();
        if (job.file == nullptr) {
          complain(std::string("cannot make a temporary file: ") + std::strerror(errno));
          run.failed = true;
        } else {
          // An Output does not flush when destroyed, hence the flush after decoding, inside the
          // try so that a failed write is still reported.
          auto part = std::make_unique<Output>(fileno(job.file), "a temporary file");
          try {
            decode(run, run.inputs[i], *part, job.features);
            part->flush();
          } catch (const OutputError& e) {
            complain(e.what());
            run.failed = true;
          }
        }
        const std::lock_guard<std::mutex> hold(mutex);
        // Set after a failure too: the main thread waits for each job in turn and would wait for
        // ever on one left undone.
        job.done = true;
        finished.notify_all();
      }
    });
  }
  long long features = 0;
  try {
    for (std::size_t i = 0; i < n; ++i) {
      {
        std::unique_lock<std::mutex> hold(mutex);
        // Waits for input i even when later ones are done; their output stays in its files until
        // its turn.
        finished.wait(hold, [&] { return jobs[i].done; });
      }
      if (jobs[i].file == nullptr) continue;
      if (!run.reader_gone) {
        // Each part counts its features from 0 and cannot know what came before it, so the
        // separator between parts is added here. With parts of 3, 0 and 2 features one is written,
        // before the third.
        if (features > 0 && jobs[i].features > 0) out.put(",\n");
        features += jobs[i].features;
        copy_out(fileno(jobs[i].file), out);
      }
      std::fclose(jobs[i].file);
      // Null marks the file as closed, so the cleanup after ReaderGone does not close it a second
      // time.
      jobs[i].file = nullptr;
    }
  } catch (const ReaderGone&) {
    // The flag goes first, so that workers leave their loops after the chunk in hand. Then come
    // the joins, since the threads use this function's locals, and last the files, which no thread
    // writes by then.
    run.reader_gone = true;
    for (std::thread& t : workers) t.join();
    for (Job& job : jobs) {
      if (job.file != nullptr) std::fclose(job.file);
    }
    throw;
  }
  for (std::thread& t : workers) t.join();
}

// The list is copied into the validator, which is used long after the caller's temporary vector is
// gone. CLI11 takes an empty string as acceptance and any other text as the error to show.
CLI::Validator one_of(const std::vector<std::string>& allowed) {
  return CLI::Validator(
      [allowed](std::string& text) -> std::string {
        if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return "";
        std::string list;
        for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
        return text + " is not one of " + list;
      },
      "", "");
}

// The exit status is 0 for success, 1 when an input or the output failed, 2 for a bad command line
// and 3 when a check found violations.
int parse_and_run(int argc, char** argv) {
  Run run;
  Settings& s = run.settings;
  CLI::App app{
      "Reads NMEA 0183 (files, -, tcp://HOST:PORT, udp://[HOST]:PORT, serial devices) and "
      "writes it as gpsd's JSON, CSV, GPX, GeoJSON, filtered NMEA, counts, or a check of a "
      "version's rules.",
      "nmea-decode"};
  app.set_version_flag("--version", NMEAKIT_VERSION);
  app.add_option("inputs", run.inputs, "Inputs, read in order (default: standard input)")
      ->check(CLI::Validator([](std::string& text) { return input_problem(text); }, "INPUT", ""));
  app.add_option("-f,--format", s.format, "Output format")
      ->check(one_of({"json", "csv", "gpx", "geojson", "nmea", "stats", "check"}))
      ->capture_default_str();
  app.add_option("--json-per", s.json_per, "json: a report per fix epoch, or per sentence")
      ->check(one_of({"epoch", "sentence"}))
      ->capture_default_str();
  app.add_flag("-u,--unscaled", s.unscaled, "json: AIS values as transmitted, as gpsdecode -u");
  app.add_option("--csv-per", s.csv_per,
                 "csv: a row per fix epoch, per sentence or per AIS message")
      ->check(one_of({"epoch", "sentence", "ais"}))
      ->capture_default_str();
  // One argument holds the whole list, split at commas. Without allow_extra_args(false) a vector
  // option would also swallow the input names that follow it.
  app.add_option("--columns", s.columns, "csv: the columns, in order (see the manual)")
      ->delimiter(',')
      ->allow_extra_args(false);
  app.add_option("--kinds", s.kinds,
                 "nmea: the kinds kept (GGA, VDM, or a proprietary prefix such as PGRM)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const bool letters =
                !text.empty() && text.size() <= 8 &&
                text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
            // GGA passes by its length and PGRM by its P, while GPGGA is refused: a kind is given
            // without its talker.
            return letters && (text.size() == 3 || text[0] == 'P')
                       ? ""
                       : "not a kind (three capital letters, or P and a maker's code): " + text;
          },
          "KIND", ""));
  app.add_option("--talkers", s.talkers, "nmea: the talkers kept (GP, GN, AI, ...)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text.size() == 2 && std::isupper(static_cast<unsigned char>(text[0])) &&
                           std::isupper(static_cast<unsigned char>(text[1]))
                       ? ""
                       : "not a talker (two capital letters): " + text;
          },
          "TALKER", ""));
  app.add_option("--mmsi", s.mmsi, "nmea: only the AIS messages of these MMSIs")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->check(CLI::Range(0u, 999999999u));
  app.add_option("--tags", s.tags, "nmea: TAG blocks kept, added (s: and n:) or removed")
      ->check(one_of({"keep", "add", "remove"}))
      ->capture_default_str();
  app.add_option("--tag-source", s.tag_source, "nmea: the s: of the TAG blocks added")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return !text.empty() && text.size() <= 15 &&
                           text.find_first_of(",*\\!$") == std::string::npos
                       ? ""
                       : "not a TAG source (1 to 15 characters, none of , * \\ ! $): " + text;
          },
          "NAME", ""))
      ->capture_default_str();
  std::string version = "4.11";
  app.add_option("--nmea", version, "check: the version whose rules apply")
      ->check(one_of({"4.11", "4.10", "2.3"}))
      ->capture_default_str();
  bool rules = false;
  app.add_flag("--rules", rules, "check: list the rules and exit");
  app.add_flag("--show-rejected", s.show_rejected, "Say each rejected line on standard error");
  bool lenient = false;
  app.add_flag("--lenient", lenient, "Also read sentences without a checksum");
  app.add_option("-j,--jobs", run.jobs, "Inputs read at once (each input's output stays in order)")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  app.add_option("--baud", run.baud, "Serial devices: the rate, baud")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // The number must take up the whole text, so 4800x is refused although from_chars
            // reads 4800 from it.
            int baud = 0;
            const char* end = text.data() + text.size();
            const auto [at, ec] = std::from_chars(text.data(), end, baud);
            return ec == std::errc() && at == end && baud_supported(baud)
                       ? ""
                       : text +
                             " is not one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, "
                             "115200, 230400, 460800, 921600";
          },
          "BAUD", ""))
      ->capture_default_str();
  app.add_option("--lines", run.max_lines, "Stop after this many lines of each input")
      ->check(CLI::Range(1LL, 1LL << 62));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version. exit() prints their text and returns 0 for them;
    // its other codes all become 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (rules) {
    for (const Rule& r : check_rules()) std::printf("%-14s %s\n", r.name, r.asks);
    return 0;
  }
  // Checked after parsing and not by a validator, because the known columns depend on --csv-per,
  // which may come later on the command line.
  for (const std::string& c : s.columns) {
    const std::vector<std::string>& known = csv_columns(s.csv_per);
    if (std::find(known.begin(), known.end(), c) == known.end()) {
      std::string list;
      for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
      std::fprintf(stderr, "--columns: %s is not a column of --csv-per %s (%s)\n", c.c_str(),
                   s.csv_per.c_str(), list.c_str());
      return 2;
    }
  }
  s.version = version == "2.3"    ? NMEA_VERSION_2_3
              : version == "4.10" ? NMEA_VERSION_4_10
                                  : NMEA_VERSION_4_11;
  s.read_options = lenient ? NMEA_READ_LENIENT : 0;
  if (run.inputs.empty()) run.inputs.push_back("-");

  // A reader that goes away ends the run (EPIPE), not a signal; Ctrl-C ends it as its end would.
  signal(SIGPIPE, SIG_IGN);
  // sa_flags stays 0, without SA_RESTART, so a signal can break off a blocked system call with
  // EINTR instead of having it restarted.
  struct sigaction stop = {};
  stop.sa_handler = request_stop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  std::unique_ptr<Progress> progress;
  if (isatty(STDERR_FILENO)) {
    unsigned long long total = 0;
    bool files = true;
    for (const std::string& name : run.inputs) {
      struct stat st;
      // One input that is not a regular file turns this off for good, and no progress is shown, as
      // the total would lack that input's size.
      files = files && name != "-" && name.find("://") == std::string::npos &&
              stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      if (files) total += static_cast<unsigned long long>(st.st_size);
    }
    if (files) progress = std::make_unique<Progress>(total);
  }

  auto out = std::make_unique<Output>(STDOUT_FILENO, "standard output");
  try {
    write_prologue(s, *out);
    // A lone input gains nothing from a temporary file, so it is written directly whatever --jobs
    // says.
    if (run.jobs > 1 && run.inputs.size() > 1) {
      decode_in_parallel(run, *out);
    } else {
      // One count runs on through all the inputs here, where the parallel path adds up the counts
      // of its parts.
      long long features = 0;
      for (const std::string& name : run.inputs) {
        if (stop_requested) break;
        decode(run, name, *out, features);
      }
    }
    // Written after a Ctrl-C or a failed input as well, to go with the prologue already put out.
    write_epilogue(s, *out);
    out->flush();
  } catch (const ReaderGone&) {
    progress.reset();
    return 1;
  } catch (const OutputError& e) {
    // Ends the progress thread and clears its line first, or the message would be mixed into it.
    progress.reset();
    complain(e.what());
    return 1;
  }
  progress.reset();
  // A failed input outranks violations: a check that found some but could not read every input
  // returns 1.
  if (run.failed) return 1;
  return s.format == "check" && run.shared.violations > 0 ? 3 : 0;
}

}  // namespace
}  // namespace nmea_decode

int main(int argc, char** argv) { return nmea_decode::parse_and_run(argc, argv); }
