// The memo editor's text model and every command that edits the text or moves the
// cursor, without any screen. The editor window (MemoEditor) owns one and is its view
// (memo_view.h): the model tells it what to draw and which warnings to show.
//
// The whole text lives in one contiguous buffer of units: lines separated by CR LF,
// the last line without one, then a single Ctrl-Z. A CR or LF that is not part of a
// CR LF pair is an ordinary character of its line. Only the line under the cursor is
// edited in a line of its own; it is written back (StoreLine) when the cursor leaves
// it or an operation needs the text itself, so typing never moves the rest of the
// buffer.
//
// Every position, line number and column is 1-based. Buffer position p is unit
// p - 1 of the buffer; the Ctrl-Z terminator stands at position textLength_.
//
// The model keeps its state to itself and every operation keeps the invariant that
// Invariant() checks; the one a buffer overrun would break is
//   textLength_ + 2 + (lineBuf_.size() - lineCopy_.size()) <= bufferSize_,
// so the longest text is bufferSize - 3 units and a line break can always be stored.
//
// A unit is what one cell of the text area shows: a glyph (text/glyph.h). A code page
// 437 text is one unit per byte, the byte's own glyph. Text in any other script is read
// character by character: a character and its marks are one unit, a wide character two
// (its glyph and its right half, always side by side), a byte that is no UTF-8 one. So
// every column is a cell and every limit (14,997 units, a line of 255, the wrap margin)
// counts cells. No command leaves the cursor on a right half or takes one half of a pair
// without the other. Everything that knows what a unit holds is here: the Unit type,
// UnitOfKey, CodeOf, UnitsOf and IsWordDelimiter; the rest of the model moves units and
// asks only how many make a character.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "memo/memo_commands.h"
#include "memo/memo_view.h"
#include "text/glyph.h"

namespace memo {

// One unit of the text: the glyph of one cell.
using Unit = text::Glyph;
using Units = std::u32string;
using UnitsView = std::u32string_view;

inline constexpr Unit kCtrlZ = 26;
inline constexpr Unit kCR = 13;
inline constexpr Unit kLF = 10;
inline constexpr int kMaxLineBuf = 255;     // the line being edited never holds more
inline constexpr int kMaxLineLength = 254;  // longest line kept by editing
inline constexpr int kMaxColumn = 255;
inline constexpr int kLineLimit = 32767;    // more lines are warned about

// The unit a character key types (cmdChar): its glyph.
constexpr Unit UnitOfKey(console::KeyWord key) { return console::KeyGlyph(key); }
// The character code of a unit: its code page 437 byte below 256, else its glyph.
constexpr std::uint32_t CodeOf(Unit u) { return u; }
// The cells (units) a character takes: 2 for a wide one, else 1.
int UnitsOf(Unit u);

// Below 256: tab, blank, ! " # $ ' ( ) * + , - . / : ; < = > ? [ \ ] ^ { }; past code
// page 437: punctuation and separators. A right half is what its character is.
bool IsWordDelimiter(Unit u);
inline bool IsWordChar(Unit u) { return !IsWordDelimiter(u); }

// Where a command's keys came from: a pasted line end or wrap takes no auto-indent,
// since pasted text brings its own indentation.
enum class KeySource { kTyped, kPasted };

class MemoText {
 public:
  MemoText() = default;
  MemoText(const MemoText&) = delete;
  MemoText& operator=(const MemoText&) = delete;

  // Takes a new buffer of bufferSize units (at least 3) holding the empty text, for a
  // text area of width columns and height rows, with the modes of a new editor. False
  // when the buffer cannot be had (or bufferSize is too small): nothing changed.
  bool Attach(int bufferSize, int width, int height);
  // Frees the buffer; the model holds no text until it is attached again.
  void ReleaseBuffer();

  // Who shows the text; nullptr: nobody (nothing is drawn, warnings go unseen).
  void SetView(MemoView* view);

  // Replaces the whole text: it ends at its first Ctrl-Z, and what does not fit the
  // buffer (bufferSize - 3 units) is cut off. Cursor and window go to line 1. The text
  // counts as unchanged, unless its first line was too long to edit and was broken.
  void SetText(UnitsView text);

  // ---- what the text holds -----------------------------------------------------------
  // The whole text (without the terminator) as stored, the current line's edits not
  // included.
  UnitsView StoredText() const { return {buffer_.get(), static_cast<std::size_t>(textLength_ - 1)}; }
  // The stored text and its Ctrl-Z, as its file holds it.
  UnitsView FileImage() const { return {buffer_.get(), static_cast<std::size_t>(textLength_)}; }
  // The text as it would be stored now, the current line's edits included.
  Units EffectiveText() const;
  // The length of the effective text with its terminator.
  int EffectiveTextLength() const {
    return textLength_ + static_cast<int>(lineBuf_.size()) - static_cast<int>(lineCopy_.size());
  }
  // The line under the cursor, as it is being edited.
  UnitsView CurrentLine() const { return lineBuf_; }
  // Stored line n as shown (its first 254 units); empty beyond the last line.
  UnitsView LineText(int n) const;
  // The length of stored line n; 0 beyond the last line.
  int LineLength(int n) const;
  int LineCount() const { return lineCount_; }
  int BufferSize() const { return bufferSize_; }

  // ---- cursor, window, modes -----------------------------------------------------------
  int CursorLine() const { return curLine_; }
  int CursorColumn() const { return col_; }
  int TopLine() const { return topLine_; }     // the line in the window's first row
  int HScroll() const { return hScroll_; }     // columns scrolled off at the left
  int Width() const { return width_; }         // columns of the text area
  int Height() const { return height_; }       // rows of the text area
  bool InsertMode() const { return (options_ & kInsert) != 0; }
  bool AutoIndentMode() const { return (options_ & kAutoIndent) != 0; }
  bool WordWrapMode() const { return (options_ & kWordWrap) != 0; }
  bool ShowsControl() const { return (options_ & kShowControl) != 0; }
  bool MakesBackup() const { return (options_ & kMakeBackup) != 0; }
  // The text differs from what was last set or saved (the current line's edits count).
  bool IsModified() const { return (options_ & kModified) != 0; }
  // The whole text area is due to be drawn again.
  bool RedrawPending() const { return redrawAll_; }

  // ---- the editor loop -------------------------------------------------------------------
  // At the start of an editing run, once the area is on the screen: the current line
  // is loaded again (a line too long to edit is broken now, and the area falls due),
  // and too many lines are warned about.
  void BeginEditing();
  // Before every command: the cursor is kept inside the window, trailing blanks of
  // the current line go, and IsModified follows the line being edited.
  void PrepareStep();
  // Carries out one editing or movement command (key: the key that gave it, the unit
  // typed by cmdChar). Commands without an editing meaning do nothing; the ones that
  // end the editor loop store the current line.
  void DoEditCommand(Command command, console::KeyWord key, KeySource source = KeySource::kTyped);
  // Writes the current line back into the text, without its trailing blanks.
  void StoreLine() { StoreLine(true); }
  // Keeps the cursor inside the window, scrolling it.
  void KeepCursorVisible();
  // Has the view draw the whole text area now; it is no longer due once drawn.
  void DrawTextArea();
  // The text went to its file: it is unchanged from now on.
  void MarkSaved();

  // Empty when the model is sound, else what is wrong with it (for tests: it reads the
  // whole text).
  std::string Invariant() const;

 private:
  using Options = std::uint32_t;
  static constexpr Options kInsert = 0x0001;
  static constexpr Options kAutoIndent = 0x0002;
  static constexpr Options kWordWrap = 0x0008;
  static constexpr Options kModified = 0x0020;
  static constexpr Options kShowControl = 0x0200;
  static constexpr Options kMakeBackup = 0x0400;
  static constexpr Options kInitialOptions = kInsert | kAutoIndent | kWordWrap | kShowControl | kMakeBackup;
  static constexpr int kTabSize = 8;

  // What became of a line break an operation needed: none was needed, it was made,
  // or it was refused (no room in the buffer, or the line limit).
  enum class Break { kNone, kMade, kRefused };
  // Whether a reformat goes on, after a step that needed the break b.
  static bool GoesOn(Break b, bool before) { return b == Break::kNone ? before : b == Break::kMade; }

  // ---- the buffer ----
  Unit At(int pos) const { return buffer_[static_cast<std::size_t>(pos - 1)]; }
  void Put(int pos, Unit u) { buffer_[static_cast<std::size_t>(pos - 1)] = u; }
  // The first position in [from, to) holding u, or 0.
  int Find(int from, int to, Unit u) const;
  // The first unit u in [at, at + n), or nullptr (the C library's search of 32-bit words).
  static const Unit* FindUnit(const Unit* at, std::size_t n, Unit u);
  // Whether the line being edited differs from its stored copy.
  bool LineEdited() const;
  // Whether the line being edited holds a CR LF pair.
  bool LineHoldsBreak() const;
  void NewText();
  void CountText();
  int CountPairs(int from, int to) const;  // CR LF pairs starting in [from, to)
  // The text from pos on moves by delta units (the terminator with it).
  void MoveText(int pos, int delta);
  // Room for n more units; else "Edit buffer is full".
  bool HasRoom(int n);
  void MarkChanged();

  // ---- lines ----
  int LineStart(int n) const;
  Break LoadLine(int n, bool limited);
  void StoreLine(bool trim);
  void SettleLineBreaks();
  void TrimLine();
  // A line break before column c of line n (blanks before it go); false when refused.
  bool SplitLine(int n, int c, int limit = kLineLimit);
  void JoinLines(int n);
  void RemoveLine(int n);
  Break GoToLine(int n, bool trim);
  void SetTopLine(int n, bool redraw);
  void ScrollBy(int n);
  void KeepColumnVisible();  // scrolls sideways to the cursor's column
  void Redraw();  // DrawTextArea, unless display is suspended
  void CheckLineLimit();
  int H() const { return height_ - 1; }  // a page
  int Len() const { return static_cast<int>(lineBuf_.size()); }
  Unit Ch(int c) const { return lineBuf_[static_cast<std::size_t>(c - 1)]; }
  // The units of the character at column c of the current line: 2 for a wide one, 1 for
  // any other, and 1 past the line's end.
  int CharAt(int c) const;
  // Whether a line may break between columns c and c + 1 of the current line (c >= 1):
  // at a blank, or on either side of a wide character.
  bool BreaksAfter(int c) const;
  // The cursor goes off a right half, onto its character.
  void SnapColumn();
  bool IndentsNewLines() const { return AutoIndentMode() && source_ == KeySource::kTyped; }

  // ---- commands ----
  void InsertChar(Unit ch);
  // A typed mark (or joiner) joins the character before the cursor; false when it starts
  // a character of its own.
  bool AttachToPrevious(Unit ch);
  // Replaces the `count` units at column at with the character ch (and its right half).
  void ReplaceChars(int at, int count, Unit ch);
  int FindWrapPoint() const;
  Break WrapLine(bool limited);
  void NewLine(bool down);
  void InsertBlanks(int at, int count);
  // Blanks at the start of the current line (auto-indent), where the buffer and the
  // line have room for them.
  bool IndentLine(int indent);
  void EraseChars(int at, int count);
  void Backspace();
  void DeleteChar();
  void DeleteToLineEnd();
  void DeleteLine();
  void DeleteWord();
  void Tab();
  void RestoreLine();
  void ToggleInsert();
  void WordLeft();
  void WordRight();
  Break TextStart();
  void TextEnd();
  void PageUp();
  void PageDown();
  void ScrollUpOne();
  void ScrollDownOne();
  bool ReformatParagraph(bool goOn);
  bool WrapLongLine(bool goOn, bool progress);
  bool JoinNextLine(bool goOn, bool progress);
  void ReformatAll();
  void ReformatProgress(bool wasSuspended);

  std::unique_ptr<Unit[]> buffer_;
  int bufferSize_ = 0;
  int textLength_ = 1;
  int lineCount_ = 1;
  Options options_ = kInitialOptions;
  int width_ = 78;
  int height_ = 6;
  int wrapMargin_ = 77;
  int topLine_ = 1;
  int curLine_ = 1, curOffset_ = 1;
  int col_ = 1;
  int hScroll_ = 0;
  int savedCol_ = 1;  // where RestoreLine puts the cursor
  // The line cache: the start of one line, where LineStart begins its search.
  mutable int cacheLine_ = 1, cacheOffset_ = 1;
  Units lineBuf_;   // the current line being edited
  Units lineCopy_;  // the current line as stored
  // The stored text changed since it was set or saved (IsModified also counts the
  // current line's edits).
  bool textChanged_ = false;
  bool redrawAll_ = false;
  // Nothing is drawn and no "line too long" is shown (a reformat, a new text).
  bool suspended_ = false;
  // The current line was too long and could not be broken for lack of room: lineBuf_
  // holds its first units and the rest follows in the text.
  bool tail_ = false;
  KeySource source_ = KeySource::kTyped;  // of the command being carried out
  static MemoView& NoView();              // draws nothing, shows nothing
  MemoView* view_ = &NoView();            // never null
};

}  // namespace memo
