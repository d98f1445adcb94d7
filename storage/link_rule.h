// Symbolic links met on the way to a file the programs write.
//
// The rule: a link is followed for writing only when it belongs to the user the
// program runs as, or when the folder holding it can be written by nobody but that
// user (the folder is the user's and has no write permission for its group or for
// others; an access control list that lets anyone else write shows in the group bits).
// Any other link may have been put there by someone else, to make the program write,
// truncate or copy a file of the user's that they cannot reach themselves (a learner
// in a teacher's class folder): it is refused, and the failure note names the link and
// its owner. The user's own link (MATH.DAT pointing to ~/banks/math.dat) keeps working.
//
// The rule is checked on each link of a chain, in its own folder, at the moment of
// writing: the link is opened itself (never followed) and its text read from that very
// link, so a link swapped in between the look and the reading is never the one read.
// Only the links are checked; the folders named inside a link the rule let through
// are the link owner's choice.
#pragma once

#include <sys/types.h>

#include <string>

namespace storage {

struct LinkEnd {
  std::string target;        // the path the links end at (it need not exist yet)
  bool followed = false;     // at least one link was followed
  std::string refusedLink;   // when a link was refused: its path
  std::string refusedOwner;  // and its owner's name ("uid N" when the system has none)
};

// Follows the links from path to where they end, by the rule above. 0, or an errno
// (EACCES for a refused link: refusedLink and refusedOwner say which; ELOOP for too
// many links). Nothing is noted.
int FollowLinksForWriting(const std::string& path, LinkEnd& end);

// "Link of OWNER, not followed": the reason noted for a refused link.
std::string RefusedLinkReason(const std::string& owner);

// The user's name for a user id, or "uid N".
std::string UserName(uid_t uid);

}  // namespace storage
