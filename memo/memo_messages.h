// What the editor says about its file on the message line: the texts and their codes.
// Nothing but constants, so that the checker (torva --check), which tells in advance
// what the editor will say of a question file, quotes the same texts without standing
// on the editor.
#pragma once

#include <cstdint>

namespace memo {

inline constexpr std::uint16_t kErrFileTooLarge = 7115;

inline constexpr const char* kMsgError = "Error";
inline constexpr const char* kMsgNoMemory = "Insufficient memory";
inline constexpr const char* kMsgReadError = "Error reading file";
inline constexpr const char* kMsgWriteError = "Error writing to file";
inline constexpr const char* kMsgOpenError = "Unable to open file";
inline constexpr const char* kMsgPathNotFound = "Path not found";
inline constexpr const char* kMsgCloseError = "Error closing file";
// A save that failed at a step of its own (the failure note names the file and the
// system's reason): flushing the new text to the disk, keeping the old version as the
// backup, giving the new text the file's name.
inline constexpr const char* kMsgFlushError = "Error flushing file";
inline constexpr const char* kMsgBackupError = "Unable to make backup";
inline constexpr const char* kMsgRenameError = "Error renaming file";
inline constexpr const char* kMsgFileTooLarge = "File too large to edit";
inline constexpr const char* kMsgFileTruncated = "File truncated";
// Advisory: the save went ahead over a version another program had saved.
inline constexpr std::uint16_t kErrChangedMeanwhile = 27120;
// Advisory: a write in place failed and its old text could not be put back.
inline constexpr std::uint16_t kErrSaveDamaged = 27121;
// Advisory: the save is done, but flushing it to the disk failed.
inline constexpr std::uint16_t kErrSaveNotFlushed = 27122;
inline constexpr const char* kMsgSaveNotFlushed = "Saved; a power cut may undo it";
// Advisory: a code page 437 file took a character that code page has no byte for, so
// the whole file was written as UTF-8 (its old version is in the backup as usual).
inline constexpr std::uint16_t kErrSavedAsUtf8 = 27123;
inline constexpr const char* kMsgSavedAsUtf8 = "Saved as UTF-8: the text has characters code page 437 lacks";

}  // namespace memo
