// What the editor says about its file on the message line: the texts and their codes,
// in English (shown in the learner's language, text/messages.h).
// Nothing but constants, so that the checker (torva --check), which tells in advance
// what the editor will say of a question file, quotes the same texts without standing
// on the editor.
#pragma once

#include <cstdint>

#include "text/messages.h"

namespace memo {

inline constexpr std::uint16_t kErrFileTooLarge = 7115;

inline constexpr const char* kMsgError = N_("Error");
inline constexpr const char* kMsgNoMemory = N_("Insufficient memory");
inline constexpr const char* kMsgReadError = N_("Error reading file");
inline constexpr const char* kMsgWriteError = N_("Error writing to file");
inline constexpr const char* kMsgOpenError = N_("Unable to open file");
inline constexpr const char* kMsgPathNotFound = N_("Path not found");
inline constexpr const char* kMsgCloseError = N_("Error closing file");
// A save that failed at a step of its own (the failure note names the file and the
// system's reason): flushing the new text to the disk, keeping the old version as the
// backup, giving the new text the file's name.
inline constexpr const char* kMsgFlushError = N_("Error flushing file");
inline constexpr const char* kMsgBackupError = N_("Unable to make backup");
inline constexpr const char* kMsgRenameError = N_("Error renaming file");
inline constexpr const char* kMsgFileTooLarge = N_("File too large to edit");
inline constexpr const char* kMsgFileTruncated = N_("File truncated");
// Advisory: the save went ahead over a version another program had saved.
inline constexpr std::uint16_t kErrChangedMeanwhile = 27120;
// Advisory: a write in place failed and its old text could not be put back.
inline constexpr std::uint16_t kErrSaveDamaged = 27121;
// Advisory: the save is done, but flushing it to the disk failed.
inline constexpr std::uint16_t kErrSaveNotFlushed = 27122;
inline constexpr const char* kMsgSaveNotFlushed = N_("Saved; a power cut may undo it");
// Advisory: a code page 437 file took a character that code page has no byte for, so
// the whole file was written as UTF-8 (its old version is in the backup as usual).
inline constexpr std::uint16_t kErrSavedAsUtf8 = 27123;
inline constexpr const char* kMsgSavedAsUtf8 = N_("Saved as UTF-8: the text has characters code page 437 lacks");

}  // namespace memo
