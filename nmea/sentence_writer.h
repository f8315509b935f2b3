// Builds one framed sentence in a caller's area. Internal to the library: not installed.
#ifndef NMEA_SENTENCE_WRITER_H
#define NMEA_SENTENCE_WRITER_H

namespace nmea::detail {

// The body goes straight into the area. Once it can no longer fit together with its
// five-byte tail ("*hh" CR LF) and a NUL, or a field fails, the writer stops writing and
// finish() blanks the whole area, so a cut body is never checksummed.
class SentenceWriter {
 public:
  SentenceWriter(char* area, int capacity) : area_(area), capacity_(capacity) {}

  // Bytes the body may still take.
  int room() const { return capacity_ - kTailAndNul - length_; }
  bool failed() const { return failed_; }
  void fail() { failed_ = true; }

  void put(char c) {
    if (room() > 0) {
      area_[length_++] = c;
    } else {
      failed_ = true;
    }
  }
  void fill(char c, int count);
  // One standard printf conversion, e.g. put_printf("%-8s", text), bounded by room().
  void put_printf(const char* spec, ...);

  // Appends the tail and returns the sentence length; 0 for an empty body (a NUL at the
  // start) or a capacity <= 0; `capacity` after blanking when it did not fit or failed.
  int finish();

 private:
  static constexpr int kTailAndNul = 6;
  char* area_;
  int capacity_;
  int length_ = 0;
  bool failed_ = false;
};

}  // namespace nmea::detail

#endif  // NMEA_SENTENCE_WRITER_H
