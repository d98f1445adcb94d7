// The texts inside the programs: settings texts, topic names, question lines, typed lines,
// file names. Today each holds code page 437 bytes, so a byte is a character and takes one
// cell; they are to become UTF-8, where a character takes one or two cells and one to many
// bytes. Every place that measures such a text in screen columns, cuts it to columns, finds
// its characters, upper-cases it or compares it regardless of case asks ProgramText, so
// changing what the texts hold is this one constant.
//
// Both sets of rules are here, and either can be asked by name (the tests ask both):
// Cp437ProgramText, the byte rules of today, and Utf8ProgramText, the rules of width.h,
// characters.h and case.h. ProgramText is the one the programs use.
//
// Centring needs no rule of its own: a text is centred by its Columns, each screen with its
// own rounding (console::CenteredColumn, a frame's title).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/glyph.h"

namespace text {

inline constexpr bool kUtf8ProgramText = false;

// Code page 437 bytes: a byte is a character and a cell; upper case by code page 437's
// rule (cp437.h's UpCase: a..z and the national letters that have a capital there).
struct Cp437ProgramText {
  static std::size_t Columns(std::string_view s) { return s.size(); }
  // The longest start of s that takes at most that many cells.
  static std::string_view TakeColumns(std::string_view s, std::size_t cells) { return s.substr(0, cells); }
  static std::string Upper(std::string_view s);
  // The form two texts that differ only in case share (here their upper case).
  static std::string Fold(std::string_view s);
  // Character n (from 0) of s, as its bytes within s; empty when s has no more.
  static std::string_view CharacterAt(std::string_view s, std::size_t n) {
    return n < s.size() ? s.substr(n, 1) : std::string_view();
  }
  // The first character of a text as a glyph, folded: what a typed key and a menu's hot
  // key are matched by, whatever their case. 0 for an empty text.
  static Glyph FoldedGlyph(std::string_view character);
  // The text of one glyph, as a typed key gives it: empty for a glyph the texts cannot hold.
  static std::string TextOf(Glyph g);
};

// UTF-8: characters are grapheme clusters (a letter with its marks is one), each taking one
// or two cells (width.h); case by Unicode's simple mappings (case.h).
struct Utf8ProgramText {
  static std::size_t Columns(std::string_view s);
  static std::string_view TakeColumns(std::string_view s, std::size_t cells);
  static std::string Upper(std::string_view s);
  static std::string Fold(std::string_view s);
  static std::string_view CharacterAt(std::string_view s, std::size_t n);
  static Glyph FoldedGlyph(std::string_view character);
  static std::string TextOf(Glyph g);
};

using ProgramText = std::conditional_t<kUtf8ProgramText, Utf8ProgramText, Cp437ProgramText>;

}  // namespace text
