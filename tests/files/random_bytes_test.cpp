// Files of arbitrary bytes (NUL, lone CR or LF, Ctrl-Z, bytes above 127, no line
// ends, megabytes long) read by the settings and topic readers, checked against a
// small model of the line rule written here independently.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/settings.h"
#include "files/text_reading.h"
#include "files/topic_file.h"
#include "storage/files.h"
#include "tests/support/headless_fixture.h"
#include "text/codec.h"
#include "text/width.h"

namespace {

using testing_support::ScratchDir;

class LineRuleModel {
 public:
  // The file's encoding is told once, from its start; a byte-order mark is no text.
  explicit LineRuleModel(const std::string& bytes)
      : data_(bytes), encoding_(text::DetectEncoding(std::string_view(bytes).substr(0, text::kDetectLimit))) {
    if (encoding_ == text::Encoding::Utf8WithBom) pos_ = text::kByteOrderMark.size();
  }
  // A line as the readers give it: code page 437 bytes decoded, UTF-8 cut to whole
  // characters of max cells.
  std::string Read(std::size_t max) {
    if (encoding_ == text::Encoding::Cp437) return text::DecodeText(ReadBytes(max), encoding_);
    return std::string(text::TakeColumns(ReadBytes(files::kLongestUtf8Line), max));
  }
  std::string ReadBytes(std::size_t max) {
    std::string out;
    while (!ended_) {
      if (pos_ >= data_.size() || data_[pos_] == '\x1a') {
        ended_ = true;
        break;
      }
      const char c = data_[pos_++];
      if (c == '\r') {
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        break;
      }
      if (out.size() < max) out += c;
    }
    return out;
  }
  bool AtEnd() const { return ended_ || pos_ >= data_.size() || data_[pos_] == '\x1a'; }

 private:
  const std::string& data_;
  text::Encoding encoding_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

std::string RandomBytes(std::mt19937& rng, std::size_t length) {
  // Line ends and the end byte are frequent so that every branch of the rule is hit.
  static const char kSpecial[] = {'\r', '\n', '\x1a', '\0', ' '};
  std::uniform_int_distribution<int> kind(0, 9), special(0, 4), any(0, 255), letter('A', 'Z');
  std::string s(length, ' ');
  for (char& c : s) {
    const int k = kind(rng);
    c = k < 2 ? kSpecial[special(rng)] : k < 6 ? static_cast<char>(letter(rng)) : static_cast<char>(any(rng));
  }
  return s;
}

// Reads bytes with both readers and compares every value with the model. Plain
// comparisons inside the loops keep megabyte files quick; the first difference is reported.
void CheckBothReaders(const ScratchDir& dir, const std::string& bytes) {
  dir.Put("TORVA.CFG", bytes);
  files::StudySettings s;
  files::ReadSettings(s);
  LineRuleModel settingsModel(bytes);
  for (int line = 1; line <= files::kSettingsLines; ++line) {
    const std::size_t max = files::SettingsLineMax(line);
    ASSERT_LE(text::Columns(s.Line(line)), max);
    ASSERT_EQ(s.Line(line), settingsModel.Read(max)) << "settings line " << line;
  }

  dir.Put("T.DAT", bytes);
  EXPECT_EQ(files::TopicHasQuestions("T"), !LineRuleModel(bytes).Read(255).empty());
  LineRuleModel topicModel(bytes);
  storage::DosFile f;
  const text::Encoding encoding = files::OpenTopicFile(f, "T");
  std::size_t records = 0;
  do {
    files::QuestionRecord r;
    files::ReadQuestionRecord(f, encoding, r);
    ++records;
    for (int line = 1; line <= 6; ++line) {
      if (text::Columns(r.Line(line)) > files::kQuestionLineMax ||
          r.Line(line) != topicModel.Read(files::kQuestionLineMax)) {
        FAIL() << "record " << records << " line " << line << " differs from the model";
      }
    }
    // Every record but the last takes at least six bytes, so the walk ends.
    if (records > bytes.size() / 6 + 1) FAIL() << "the walk does not end";
    if (files::AtTopicEnd(f) != topicModel.AtEnd()) FAIL() << "end test differs after record " << records;
  } while (!files::AtTopicEnd(f));
}

TEST(ReadersOnArbitraryBytes, ShortFiles) {
  ScratchDir dir;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> length(0, 1200);
  for (int i = 0; i < 250; ++i) {
    const std::string bytes = RandomBytes(rng, length(rng));
    SCOPED_TRACE(i);
    CheckBothReaders(dir, bytes);
    if (HasFatalFailure()) return;
  }
}

TEST(ReadersOnArbitraryBytes, MegabyteFiles) {
  ScratchDir dir;
  std::mt19937 rng(7);
  const std::size_t mb = 1 << 20;
  const std::vector<std::string> cases = {
      std::string(2 * mb, 'x'),                   // no line end at all
      std::string(mb, '\r'),                      // a million empty lines
      std::string(mb, '\n') + "\r\n",             // one huge line of LFs
      std::string(mb, '\0') + "\x1a" + std::string(mb, 'y'),
      RandomBytes(rng, 2 * mb),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    CheckBothReaders(dir, cases[i]);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
