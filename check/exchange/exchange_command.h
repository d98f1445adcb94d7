// torva --import and torva --export, as the command line runs them.
//
// --import FILE TOPIC [FOLDER] adds the multiple-choice questions of FILE (Aiken,
// GIFT or CSV: question_import.h; read in the encoding named or told: input_encoding.h) to the question file of TOPIC, after its own
// (topic_append.h), saving it the way --fix saves, so that its old version stays as
// NAME.BAK and a version another program saved meanwhile is never lost. It prints
// FILE: how it was read when its encoding was guessed, FILE:LINE: message for each
// question it skips (and for each character it had to write another way), the file
// it changed, and a summary. Status 0 when every
// question found was imported, 1 when some were skipped, 2 when none could be
// imported: FILE, the folder, TORVA.CFG or the topic file cannot be read, FILE's
// format cannot be told, no question in it can be imported, the topic file cannot
// take questions after its own or cannot be saved, or the output cannot be written
// before anything was saved; 3 when the questions were saved and only the report of
// it could not be written (a retry would import them twice).
// With dryRun it prints the questions as the quiz would show them and changes
// nothing.
//
// --export TOPIC [FOLDER] writes the topic's questions to standard output in UTF-8
// (question_export.h). A question that cannot be written so that it reads back the
// same is named on standard error (FILE:LINE: message) and left out. Status 0 when
// every question was written (also for a topic without questions), 1 when some were
// left out, 2 when nothing could be read or the output cannot be written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "check/exchange/format.h"

namespace check::exchange {

struct ImportRequest {
  std::string file;            // a path, or "-" for standard input
  std::string topic;           // a topic name of TORVA.CFG, in any case (UTF-8)
  std::string folder = ".";
  std::optional<Format> format;  // nothing: told from the content
  bool dryRun = false;
  std::string encoding;  // FILE's, as iconv names it; empty: told from the bytes (input_encoding.h)
};
int RunImport(const ImportRequest& request, std::FILE* out, std::FILE* err);

struct ExportRequest {
  std::string topic;
  std::string folder = ".";
  Format format = Format::Aiken;
};
int RunExport(const ExportRequest& request, std::FILE* out, std::FILE* err);

}  // namespace check::exchange
