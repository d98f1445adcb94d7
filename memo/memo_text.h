// The memo editor's text model and every command that edits the text or moves the
// cursor, without any screen. The editor window (MemoEditor) owns one and is its view
// (memo_view.h): the model tells it what to draw and which warnings to show.
//
// The whole text lives in one contiguous byte buffer: lines separated by CR LF, the
// last line without one, then a single Ctrl-Z. A CR or LF that is not part of a
// CR LF pair is an ordinary character of its line. Only the line under the cursor is
// edited in lineBuf; it is written back (StoreLine) when the cursor leaves it or an
// operation needs the text itself, so typing never moves the rest of the buffer.
//
// Every position, line number and column is 1-based. Buffer position p is byte
// buffer[p - 1]; textLength is the position of the Ctrl-Z terminator.
//
// Invariant: textLength + 2 + (lineBuf.size() - lineCopy.size()) <= bufferSize, so
// the longest text is bufferSize - 3 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "memo/memo_commands.h"
#include "memo/memo_view.h"

namespace memo {

using Options = std::uint32_t;
inline constexpr Options moInsert = 0x0001;
inline constexpr Options moAutoIndent = 0x0002;
inline constexpr Options moWordWrap = 0x0008;
inline constexpr Options moModified = 0x0020;
inline constexpr Options moShowControl = 0x0200;
inline constexpr Options moMakeBackup = 0x0400;
inline constexpr Options moSuspendDisplay = 0x1000;
inline constexpr Options moOwnsBuffer = 0x4000;
inline constexpr Options moEditing = 0x00800000;

inline constexpr Options kInitialMemoOptions = moInsert | moAutoIndent | moWordWrap | moShowControl | moMakeBackup;

inline constexpr std::uint8_t kCtrlZ = 26;
inline constexpr std::uint8_t kCR = 13;
inline constexpr std::uint8_t kLF = 10;
inline constexpr int kMaxLineBuf = 255;     // lineBuf never holds more
inline constexpr int kMaxLineLength = 254;  // longest line kept by editing
inline constexpr int kMaxColumn = 255;
inline constexpr int kDefaultLineLimit = 32767;

// Tab, blank, ! " # $ ' ( ) * + , - . / : ; < = > ? [ \ ] ^ { }
bool IsWordDelimiter(std::uint8_t c);
inline bool IsWordChar(std::uint8_t c) { return !IsWordDelimiter(c); }

class MemoText {
 public:
  MemoText() = default;
  MemoText(const MemoText&) = delete;
  MemoText& operator=(const MemoText&) = delete;

  // Binds the model to a buffer that already holds a text ending in Ctrl-Z (a
  // missing or leading Ctrl-Z gives the empty text), with a text area of width
  // columns and height rows, and starts on that text (NewText). The caller keeps
  // the buffer.
  void Attach(std::uint8_t* buffer, int bufferSize, int width, int height);
  // The same over a buffer the model owns from now on (moOwnsBuffer): it is freed by
  // ReleaseBuffer or with the model.
  void Attach(std::unique_ptr<std::uint8_t[]> buffer, int bufferSize, int width, int height);
  // Frees a buffer the model owns (a buffer the caller keeps is left as it is).
  void ReleaseBuffer();

  // Who shows the text; nullptr: nobody (nothing is drawn, warnings go unseen).
  void SetView(MemoView* view);

  bool IsModified() const { return (options & moModified) != 0; }

  // ---- the text ----------------------------------------------------------------
  // After the buffer received a new text: counts it, cursor and window to line 1.
  void NewText();
  std::uint8_t At(int pos) const { return buffer[pos - 1]; }
  // The whole text (without the terminator) as stored, the current line not included.
  std::string_view StoredText() const {
    return {reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(textLength - 1)};
  }
  // textLength as if the current line were stored.
  int EffectiveTextLength() const {
    return textLength + static_cast<int>(lineBuf.size()) - static_cast<int>(lineCopy.size());
  }
  // Line n as shown (its first 254 bytes); empty beyond the last line.
  std::string_view LineText(int n);

  // ---- line operations -------------------------------------------------------------
  int LineStart(int n);
  int LineLength(int n);
  void MoveText(int pos, int delta);
  bool HasRoom(int n);
  void LoadLine(int n, bool limited);
  void StoreLine(bool trim);
  void TrimLine();
  void SplitLine(int n, int c);
  void JoinLines(int n);
  void RemoveLine(int n);
  void GoToLine(int n, bool flag = true);
  void SetTopLine(int n, bool redraw);
  void ScrollBy(int n);
  void KeepCursorVisible();
  // What the editor loop does to the model before every command: the cursor is
  // kept inside the window, trailing blanks of the current line go, and moModified
  // follows the line being edited.
  void PrepareStep();

  // ---- commands ------------------------------------------------------------------------
  // Carries out one editing or movement command (key: the key that gave it; its low
  // byte is the character of cmdChar). Commands without an editing meaning do nothing.
  void DoEditCommand(Command command, std::uint16_t key);

  void InsertChar(std::uint8_t ch);
  int FindWrapPoint() const;
  void WordWrap(bool limited);
  void NewLine(bool down);
  void Backspace();
  void DeleteChar();
  void DeleteToLineEnd();
  void DeleteLine();
  void DeleteWord();
  void Tab();
  void RestoreLine();
  void ToggleInsert();
  void ReformatParagraph();
  void ReformatAll();
  // After a reformat or at the start of the loop: 27113 when there are too many lines.
  void CheckLineLimit();

  // The whole text area is to be drawn again (by the view, which clears redrawAll).
  void DrawTextArea() { view_->DrawTextArea(); }

  int Height() const { return height; }  // rows of the text area
  int H() const { return height - 1; }   // a page

  // ---- fields --------------------------------------------------------------------------
  std::uint8_t* buffer = nullptr;
  int bufferSize = 0;
  Options options = kInitialMemoOptions;
  int lineLimit = kDefaultLineLimit;
  int maxLineLength = kMaxLineLength;
  int tabSize = 8;
  int wrapMargin = 77;
  int textLength = 1;
  int lineCount = 1;
  int topLine = 1, topOffset = 1;
  int curLine = 1, curOffset = 1;
  int col = 1;
  int hScroll = 0;
  int cacheLine = 1, cacheOffset = 1;
  std::string lineBuf;
  std::string lineCopy;
  int savedCol = 1;
  bool modifiedByte = false;
  bool redrawAll = false;
  bool ok = true;
  int width = 78;
  int height = 6;

 private:
  void CountText();
  int CountPairs(int from, int to) const;  // CR LF pairs starting in [from, to)
  void SettleLineBreaks();
  void InsertBlanks(int at, int count);
  // Blanks at the start of the current line (auto-indent), where the buffer and the
  // line have room for them.
  bool IndentLine(int indent);
  void EraseChars(int at, int count);
  void WordLeft();
  void WordRight();
  void TextStart();
  void TextEnd();
  void PageUp();
  void PageDown();
  void ScrollUpOne();
  void ScrollDownOne();
  void ReformatProgress(bool wasSuspended);
  int Len() const { return static_cast<int>(lineBuf.size()); }
  // The current line was too long and could not be broken for lack of room: lineBuf
  // holds its first bytes and the rest follows in the text.
  bool tail_ = false;
  std::unique_ptr<std::uint8_t[]> owned_;  // the buffer, when the model owns it
  static MemoView& NoView();               // draws nothing, shows nothing
  MemoView* view_ = &NoView();             // never null

  std::uint8_t Ch(int c) const { return static_cast<std::uint8_t>(lineBuf[static_cast<std::size_t>(c - 1)]); }
};

}  // namespace memo
