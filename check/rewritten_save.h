// Saving a file the checker has rewritten (--fix put it right, --import added questions to
// it), and the words for what happened. It saves
// as the editor does, so the version it replaces becomes NAME.BAK, with three more
// rules, so that no version is lost and nothing said is untrue:
// - the file is replaced only while it is still the version that was read (compared
//   right before the backup is made and again right before the new text takes the
//   name); where the file system can swap two names in one step, a version another
//   program saved in the moment between is kept as the backup, and said so;
// - an existing NAME.BAK is replaced only when it is a backup a save made of this same
//   file (it carries that mark); any other is never overwritten, and the file is left;
// - a backup that would be the file itself (one a link to the other) is refused;
// - a write in place that failed and could not be undone is said as it is: what the
//   file holds now, and where its old text is.
// A save that failed says the step that failed and the system's reason of that step
// ("cannot be saved (rename: disk write error: Input/output error)"); one that is done
// but whose flush to the disk failed says a power cut may undo it.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "storage/file_save.h"
#include "text/messages.h"

namespace check {

// In the learner's language (text/messages.h).
struct SaveWords {
  std::string changedMeanwhile = U_("another program changed it while it was being fixed");
  std::string openMeanwhile = U_("another program had it open for writing while it was being fixed");
  std::string again = U_("run --fix again");
};

struct RewrittenSave {
  bool saved = false;  // the new text is in place
  std::string line;    // the whole line to print
};

// dosName: the name as the programs name it; shown: as the user sees it (the folder
// prefix and the name on the disk); prefix: the folder prefix for other names;
// described: what was changed ("turned 3 line ends into CR LF"). backupsThisRun: the
// backups made so far in this run, which another file of the run must not replace
// (TORVA.CFG and a topic named TORVA share TORVA.BAK). words: what is being done to
// the file and what to do once the reason it was left is gone. A file that was not
// there when it was read (read.exists false) is created, and has no old version to
// keep. readBytes: what was read, compared with the file right before it is replaced
// and with what the replace took its name from (a same-size write within one tick of
// the clock leaves the stamp as it was); a version written meanwhile goes back under
// the file's name, and the file is left as it is. A link under the name that the rule
// of storage/link_rule.h does not follow is said with its owner. ops: the system calls
// of the save (a test's, to make one fail).
RewrittenSave SaveRewrittenFile(const std::string& dosName, const std::string& shown, const std::string& prefix,
                      const std::string& bytes, const storage::FileStamp& read, const std::string& described,
                      std::set<std::string>& backupsThisRun, const SaveWords& words = {},
                      const std::string* readBytes = nullptr, storage::FileOps& ops = storage::SystemFileOps());

}  // namespace check
